#include "crashes/answer.h"

#include <gtest/gtest.h>

#include "account.h"
#include "core/text.h"
#include "crash_fixture.h"
#include "crashes/scan.h"
#include "platform/credentials.h"
#include "platform/sha256.h"
#include "support/fake_app.h"
#include "support/keyring.h"
#include "support/odd_files.h"
#include "support/pe_fixture.h"
#include "support/test_site.h"
#include "web/http.h"

namespace fh::crashes {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using site::Reply;

constexpr const char* upload_path = "/api/v1/launcher/crash";

// Declining touches neither the token nor the site.
class CrashDecline : public ::testing::Test {
  protected:
    Answer decline() {
        return test::call(app, "answer_crash", {{"sendReports", false}, {"gameFolder", nullptr}});
    }
    test::CrashFolder crashes;
    test::FakeApp app;
};

TEST_F(CrashDecline, AnswersEveryRecord) {
    crashes.write_json("report-1.json", {{"kind", "crash"},
                                         {"ended", 100},
                                         {"log", "r1.log"},
                                         {"game_crash", "r1.txt"},
                                         {"game_log", "r1-game.log"},
                                         {"dump", "r1-crash.dmp"}});
    for (auto name : {"r1.log", "r1.txt", "r1-game.log", "r1-crash.dmp"})
        crashes.write(name, "x");
    crashes.write("fh-2-stopped.dmp", "MDMP");
    crashes.write_json("report-3.json", {{"ended", 300}});

    auto answer = decline();
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(answer->is_null());
    EXPECT_TRUE(scan_crashes().empty());
    for (auto name : {"report-1.json", "r1.log", "r1.txt", "r1-game.log", "report-3.json"})
        EXPECT_FALSE(crashes.exists(name)) << name;
    EXPECT_TRUE(crashes.exists("r1-crash.dmp"));
    EXPECT_TRUE(crashes.exists("fh-2-stopped.dmp"));
    auto handled = crashes.read_handled();
    std::sort(handled.begin(), handled.end());
    EXPECT_EQ(handled, json({"fh-2-stopped.dmp", "r1-crash.dmp"}));
}

TEST_F(CrashDecline, TheHandledListKeepsTheNewest200) {
    json names = json::array();
    for (int i = 0; i < 200; ++i)
        names.push_back("old-" + std::to_string(i) + "-crash.dmp");
    crashes.write_handled(names);
    crashes.write("new-1-crash.dmp", "MDMP");

    ASSERT_TRUE(decline());
    auto handled = crashes.read_handled();
    ASSERT_EQ(handled.size(), 200u);
    EXPECT_EQ(handled.front(), "old-1-crash.dmp");
    EXPECT_EQ(handled.back(), "new-1-crash.dmp");
    // Written whole and compact.
    EXPECT_EQ(test::Sandbox::read(crashes.sandbox().data() / "crash-reports.json"), handled.dump());
}

TEST_F(CrashDecline, NamesOutsideTheFolderAreNeitherDeletedNorListed) {
    auto data = crashes.sandbox().data();
    test::Sandbox::write(data / "x", "keep");
    test::Sandbox::write(data / "logs" / "outside-crash.dmp", "keep");
    crashes.write_json("report-1.json", {{"log", "../../x"}, {"dump", "../outside-crash.dmp"}});

    ASSERT_TRUE(decline());
    EXPECT_FALSE(crashes.exists("report-1.json"));
    EXPECT_EQ(test::Sandbox::read(data / "x"), "keep");
    EXPECT_TRUE(std::filesystem::exists(data / "logs" / "outside-crash.dmp"));
    EXPECT_EQ(crashes.read_handled(), json::array());
}

TEST(CrashAnswer, NeedsTheDataFolder) {
    test::Sandbox sandbox;
    sandbox.set_env("XDG_DATA_HOME", std::nullopt);
    sandbox.set_env("HOME", std::nullopt);
    test::FakeApp app;
    auto answer = test::call(app, "answer_crash", {{"sendReports", false}});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "No local app data folder.");
}

class KeyringCrashUpload : public test::KeyringTest {
  protected:
    Answer send(const json& game_folder = nullptr) {
        return test::call(app, "answer_crash", {{"sendReports", true}, {"gameFolder", game_folder}},
                          site.config());
    }
    void sign_in() { ASSERT_TRUE(platform::store_token(site->accounts().issue_token())); }
    std::vector<site::Received> uploads() { return site->requests("POST", upload_path); }
    void write_reports(int count) {
        for (int i = 1; i <= count; ++i)
            crashes.write_json("report-" + std::to_string(i) + ".json",
                               {{"kind", "crash"}, {"ended", i * 100}});
    }

    test::CrashFolder crashes;
    test::TestSite site;
    test::FakeApp app;
};

std::vector<std::string> part_names(const site::Received& upload) {
    std::vector<std::string> names;
    for (const auto& part : upload.parts)
        names.push_back(part.name);
    return names;
}

TEST_F(KeyringCrashUpload, SendsTheThreeNewestAndAnswersTheRest) {
    sign_in();
    write_reports(5);
    auto answer = send();
    ASSERT_TRUE(answer) << answer.error();
    auto sent = uploads();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].part("happened_at")->content, "@500");
    EXPECT_EQ(sent[1].part("happened_at")->content, "@400");
    EXPECT_EQ(sent[2].part("happened_at")->content, "@300");
    EXPECT_EQ(sent[0].bearer(), platform::read_token().value_or(std::nullopt));

    auto pending = test::call(app, "pending_crash");
    ASSERT_TRUE(pending);
    EXPECT_TRUE(pending->is_null());
    EXPECT_TRUE(std::filesystem::is_empty(crashes.folder()));
}

TEST_F(KeyringCrashUpload, StopsAtTheFirstFailure) {
    sign_in();
    write_reports(3);
    site->script("POST", upload_path, Reply::json({{"id", 1}}, 201));
    site->script("POST", upload_path, Reply::json({{"error", "busy"}}, 503));

    auto answer = send();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "The website answered 503.");
    EXPECT_EQ(uploads().size(), 2u);
    EXPECT_FALSE(crashes.exists("report-3.json"));
    EXPECT_TRUE(crashes.exists("report-2.json"));
    EXPECT_TRUE(crashes.exists("report-1.json"));
}

TEST_F(KeyringCrashUpload, SignedOutOrRefusedMeansSignIn) {
    write_reports(2);
    auto answer = send();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "sign_in");
    EXPECT_TRUE(uploads().empty());
    EXPECT_EQ(scan_crashes().size(), 2u);

    // A token the site does not know: its 401 also asks for a sign-in, and the token stays.
    ASSERT_TRUE(platform::store_token("stale"));
    answer = send();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "sign_in");
    EXPECT_EQ(uploads().size(), 1u);
    EXPECT_EQ(platform::read_token(), "stale");
    EXPECT_EQ(scan_crashes().size(), 2u);
}

TEST_F(KeyringCrashUpload, NoAnswerFromTheSite) {
    sign_in();
    write_reports(1);
    auto config = site.config();
    config.site_url = "https://127.0.0.1:1";
    auto answer = test::call(app, "answer_crash", {{"sendReports", true}}, config);
    ASSERT_FALSE(answer);
    EXPECT_EQ(failure_sentence(answer.error()), "The website could not be reached.");
    EXPECT_TRUE(crashes.exists("report-1.json"));
}

TEST_F(KeyringCrashUpload, ADumpAloneIsSentAsCrashDmp) {
    sign_in();
    test::Sandbox::write(crashes.sandbox().data() / "client" / "version.txt", " 1.4.2\n");
    // Large enough to need several writes, with every byte value in it.
    std::string dump;
    for (std::size_t i = 0; i < 3 * 1024 * 1024; ++i)
        dump += static_cast<char>(i * 7 % 256);
    crashes.write("fh-77-game-crash.dmp", dump, 60s);

    ASSERT_TRUE(send());
    auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(part_names(sent[0]),
              (std::vector<std::string>{"kind", "client_version", "log", "game_crash", "game_log",
                                        "happened_at", "dump"}));
    EXPECT_EQ(sent[0].part("kind")->content, "game-crash");
    EXPECT_EQ(sent[0].part("client_version")->content, "1.4.2");
    EXPECT_EQ(sent[0].part("log")->content, "");
    EXPECT_EQ(sent[0].part("game_log")->content, "");
    EXPECT_TRUE(sent[0].part("log")->filename.empty());
    auto at = std::stoll(sent[0].part("happened_at")->content.substr(1));
    EXPECT_NEAR(static_cast<double>(std::time(nullptr) - 60), static_cast<double>(at), 2.0);
    EXPECT_EQ(sent[0].part("dump")->filename, "crash.dmp");
    EXPECT_TRUE(sent[0].part("dump")->content == dump);

    // The site shows the upload and gives its dump back.
    auto client = web::Client::make(site.config());
    ASSERT_TRUE(client);
    web::Request request;
    request.url = client->site_url("/crashes");
    auto shown = client->send(request);
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->body.find("game-crash"), std::string::npos);
    EXPECT_NE(shown->body.find(sha256_hex(dump)), std::string::npos);
    request.url = client->site_url("/crashes/1/crash.dmp");
    auto fetched = client->send(request);
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(fetched->body == dump);

    EXPECT_EQ(crashes.read_handled(), json({"fh-77-game-crash.dmp"}));
    EXPECT_TRUE(crashes.exists("fh-77-game-crash.dmp"));
    EXPECT_TRUE(scan_crashes().empty());
}

TEST_F(KeyringCrashUpload, AReportWithEverythingKnown) {
    sign_in();
    auto game = crashes.sandbox().root() / "ETS2";
    test::write_pe_with_version(game / "bin/win_x64/eurotrucks2.exe", {1, 53, 3, 14},
                                {1, 53, 0, 0});
    crashes.write_json("report-9.json", {{"kind", "stopped"},
                                         {"ended", 900},
                                         {"exit_code", 0xC0000005u},
                                         {"client_version", "2.0.1"},
                                         {"log", "r9.log"},
                                         {"game_crash", "r9.txt"},
                                         {"game_log", "r9-game.log"},
                                         {"dump", "r9-stopped.dmp"}});
    crashes.write("r9.log", "client log\n");
    crashes.write("r9.txt", "game crash note");
    crashes.write("r9-game.log", "not text \xFF");
    crashes.write("r9-stopped.dmp", "MDMP");

    ASSERT_TRUE(send(game.string()));
    auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(part_names(sent[0]),
              (std::vector<std::string>{"kind", "client_version", "log", "game_crash", "game_log",
                                        "happened_at", "exit_code", "game_version", "dump"}));
    EXPECT_EQ(sent[0].part("kind")->content, "stopped");
    EXPECT_EQ(sent[0].part("client_version")->content, "2.0.1");
    EXPECT_EQ(sent[0].part("log")->content, "client log\n");
    EXPECT_EQ(sent[0].part("game_crash")->content, "game crash note");
    EXPECT_EQ(sent[0].part("game_log")->content, "");  // not UTF-8 text
    EXPECT_EQ(sent[0].part("happened_at")->content, "@900");
    EXPECT_EQ(sent[0].part("exit_code")->content, "3221225477");
    EXPECT_EQ(sent[0].part("game_version")->content, "1.53.3.14");
    EXPECT_EQ(sent[0].part("dump")->content, "MDMP");
    for (auto name : {"report-9.json", "r9.log", "r9.txt", "r9-game.log"})
        EXPECT_FALSE(crashes.exists(name)) << name;
    EXPECT_TRUE(crashes.exists("r9-stopped.dmp"));
}

TEST_F(KeyringCrashUpload, WithoutAnyVersionTheClientIsLocal) {
    sign_in();
    test::Sandbox::write(crashes.sandbox().root() / "outside.log", "secret");
    crashes.write_json(
        "report-1.json",
        {{"ended", 100}, {"log", "../../../../outside.log"}, {"dump", "../../../../outside.log"}});
    ASSERT_TRUE(send());
    auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(part_names(sent[0]),
              (std::vector<std::string>{"kind", "client_version", "log", "game_crash", "game_log",
                                        "happened_at"}));
    EXPECT_EQ(sent[0].part("kind")->content, "exit");
    EXPECT_EQ(sent[0].part("client_version")->content, "local");
    EXPECT_EQ(sent[0].part("log")->content, "");
    EXPECT_EQ(test::Sandbox::read(crashes.sandbox().root() / "outside.log"), "secret");
}

// A report whose attachments are links to a file elsewhere, and a dump that is such a link:
// nothing of that file leaves the machine, and the links, not being the report's own files,
// are not deleted either.
TEST_F(KeyringCrashUpload, LinksToAFileElsewhereAreNeverSent) {
    sign_in();
    auto secret = crashes.sandbox().root() / "secret.txt";
    test::Sandbox::write(secret, "the secret");
    const std::vector<std::string> links = {"r1.log", "r1.txt", "r1-game.log", "r1-crash.dmp",
                                            "fh-2-crash.dmp"};
    crashes.write_json("report-1.json", {{"kind", "crash"},
                                         {"ended", 100},
                                         {"log", links[0]},
                                         {"game_crash", links[1]},
                                         {"game_log", links[2]},
                                         {"dump", links[3]}});
    for (const auto& name : links)
        std::filesystem::create_symlink(secret, crashes.path(name));

    ASSERT_TRUE(send());
    auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(part_names(sent[0]),
              (std::vector<std::string>{"kind", "client_version", "log", "game_crash", "game_log",
                                        "happened_at"}));
    for (const auto& part : sent[0].parts)
        EXPECT_EQ(part.content.find("the secret"), std::string::npos) << part.name;
    auto client = web::Client::make(site.config());
    ASSERT_TRUE(client);
    web::Request request;
    request.url = client->site_url("/crashes");
    auto shown = client->send(request);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->body.find(sha256_hex("the secret")), std::string::npos);

    EXPECT_FALSE(crashes.exists("report-1.json"));
    for (const auto& name : links)
        EXPECT_TRUE(std::filesystem::is_symlink(crashes.path(name))) << name;
    EXPECT_EQ(test::Sandbox::read(secret), "the secret");
}

// Attachments that are FIFOs are sent empty (the dump left out) without waiting on them.
TEST_F(KeyringCrashUpload, FifoAttachmentsAreUnreadable) {
    sign_in();
    crashes.write_json("report-1.json",
                       {{"ended", 100}, {"log", "r1.log"}, {"dump", "r1-crash.dmp"}});
    test::Fifo log(crashes.path("r1.log"));
    test::Fifo dump(crashes.path("r1-crash.dmp"));

    ASSERT_TRUE(send());
    EXPECT_FALSE(log.released());
    EXPECT_FALSE(dump.released());
    auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].part("log")->content, "");
    EXPECT_EQ(sent[0].part("dump"), nullptr);
}

}  // namespace
}  // namespace fh::crashes
