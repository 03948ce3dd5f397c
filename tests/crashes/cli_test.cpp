// The crash commands as a terminal user runs them: fernhaulers-cli in a sandboxed profile with
// crash evidence, against the stand-in site.
#include <gtest/gtest.h>

#include "account.h"
#include "crash_fixture.h"
#include "platform/credentials.h"
#include "support/keyring.h"
#include "support/run_cli.h"
#include "support/test_site.h"

namespace fh {
namespace {

using KeyringCrashCli = test::KeyringTest;

TEST_F(KeyringCrashCli, PendingThenUploadedThenNone) {
    test::CrashFolder crashes;
    test::TestSite site;
    auto pid = test::ended_pid();
    crashes.write_json(test::session_name(1700000000, pid), {{"pid", pid}});
    crashes.write("fh-12-crash.dmp", "MDMP", std::chrono::seconds(30));
    crashes.write_json("report-5.json", {{"kind", "game-crash"}, {"ended", 1600000000}});
    ASSERT_TRUE(platform::store_token(site->accounts().issue_token()));
    auto cli = "--site " + site->url() + " --ca-file '" + site->ca_file().string() + "' ";

    auto pending = test::run_cli(cli + "pending_crash");
    EXPECT_TRUE(pending.starts_with(R"(ok {"kind":"crash","at":)")) << pending;
    EXPECT_TRUE(pending.ends_with(R"(,"exitCode":null,"waiting":3})"
                                  "\n"))
        << pending;

    EXPECT_EQ(test::run_cli(cli + R"('answer_crash' '{"sendReports":true,"gameFolder":null}')"),
              "ok null\n");
    auto sent = site->requests("POST", "/api/v1/launcher/crash");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].part("kind")->content, "crash");
    EXPECT_EQ(sent[1].part("kind")->content, "unknown");
    EXPECT_EQ(sent[2].part("kind")->content, "game-crash");
    EXPECT_EQ(test::run_cli(cli + "pending_crash"), "ok null\n");
}

}  // namespace
}  // namespace fh
