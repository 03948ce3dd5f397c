#include <gtest/gtest.h>

#include <string>

#include "support/run_cli.h"
#include "support/sandbox.h"

namespace fh {
namespace {

// Standard error is dropped: usage messages are for people.
test::CliRun cli(const std::string& arguments) {
    return test::run_cli_status(arguments + " 2>/dev/null");
}

TEST(Cli, AnswersOkOrErrWithExitCodes) {
    test::Sandbox sandbox;
    EXPECT_EQ(cli("load_settings").out, "ok null\n");
    auto saved = cli(R"(save_settings '{"json":"{}","autostart":false}')");
    EXPECT_EQ(saved.code, 0);
    EXPECT_EQ(saved.out, "ok null\n");
    EXPECT_EQ(cli("load_settings").out, "ok \"{}\"\n");

    sandbox.set_env("XDG_DATA_HOME", std::nullopt);
    sandbox.set_env("HOME", std::nullopt);
    auto failed = cli("open_logs");
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.out, "err \"No local app data folder.\"\n");
}

TEST(Cli, UsageErrorsExitTwo) {
    test::Sandbox sandbox;
    for (const char* arguments : {"nosuch", "LOAD_SETTINGS", "", "load_settings '[1]'",
                                  "load_settings 'nope'", "load_settings '{}' extra", "--site"}) {
        auto run = cli(arguments);
        EXPECT_EQ(run.code, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
}

TEST(Cli, ArgumentFailuresAreCommandFailures) {
    test::Sandbox sandbox;
    auto run = cli(R"(save_settings '{"json":5,"autostart":false}')");
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.starts_with("err \"")) << run.out;
}

}  // namespace
}  // namespace fh
