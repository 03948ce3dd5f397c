#include "game/starter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "platform/child_process.h"
#include "platform/output_tail.h"
#include "platform/platform.h"
#include "support/sandbox.h"

namespace fh {
namespace {

using namespace std::chrono_literals;

// Writes an executable shell script into the sandbox.
std::filesystem::path script(const test::Sandbox& sandbox, const std::string& name,
                             const std::string& body) {
    auto path = sandbox.root() / name;
    test::Sandbox::write(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(StarterVerdict, LastLineTrimmed) {
    struct Case {
        std::string output, verdict;
    };
    // One final newline ends the last line and adds none, so "ok\n" gives "ok" but "ok\n\n" gives
    // an empty verdict. Blanks and a carriage return are trimmed, and a byte that is not valid
    // UTF-8 becomes the replacement character U+FFFD.
    const Case cases[] = {
        {"", ""},
        {"\n", ""},
        {"ok", "ok"},
        {"starting\nloading\nok\n", "ok"},
        {"ok\r\n", "ok"},
        {"  ok \t\r\n", "ok"},
        {"ok\n\n", ""},
        {"ok\ndone\n", "done"},
        {"x\nerror: no game\r\n", "error: no game"},
        {"bad \xff byte", "bad \xEF\xBF\xBD byte"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(starter_verdict(c.output), c.verdict) << c.output;
}

TEST(GameStarter, Verdicts) {
    test::Sandbox sandbox;
    struct Case {
        std::string body;
        std::optional<std::string> failure;  // nothing: success
    };
    // Success takes both a last line of "ok" and exit code 0. A line starting with "error:"
    // decides by itself, even with exit code 0, and its text is passed on even when empty. The
    // rest, including a starter killed by a signal, ends in the general message.
    const Case cases[] = {
        {"echo starting; echo 'found the game'; echo ok; exit 0", std::nullopt},
        {"printf 'ok\\r\\n'", std::nullopt},
        {"echo ok; echo done; exit 0", "The game could not be started."},
        {"echo 'error: boom'; exit 1", "boom"},
        {"echo 'error: boom'; exit 0", "boom"},
        {"printf 'error: '; exit 1", ""},
        {"echo ok; exit 3", "The game could not be started."},
        {"exit 0", "The game could not be started."},
        {"echo ok; kill -9 $$", "The game could not be started."},
    };
    for (const auto& c : cases) {
        auto starter = script(sandbox, "Fernhaulers.exe", c.body + "\n");
        auto result = run_game_starter({starter}, {}, "ticket");
        if (c.failure) {
            ASSERT_FALSE(result) << c.body;
            EXPECT_EQ(result.error(), *c.failure) << c.body;
        } else {
            EXPECT_TRUE(result) << c.body << ": " << result.error();
        }
    }
}

TEST(GameStarter, ReceivesArgumentVectorAndTicketLine) {
    test::Sandbox sandbox;
    auto record = sandbox.root() / "record";
    // The brackets show where an argument begins and ends, so one that was split or joined would
    // be seen.
    auto starter =
        script(sandbox, "Fernhaulers.exe",
               "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + record.string() +
                   ".args'\ncat > '" + record.string() + ".stdin'\necho ok\n");
    // The last value holds a double space, a variable, a command substitution and a wildcard. It
    // has to arrive letter for letter, which it would not if the arguments went through a shell.
    const std::vector<std::string> args = {"--server",  "127.0.0.1:27015",
                                           "--name",    "Anna Smith",
                                           "--options", "-nointro  $HOME;`id` *"};
    ASSERT_TRUE(run_game_starter({starter}, args, "t-123"));
    EXPECT_EQ(test::Sandbox::read(record.string() + ".args"),
              "[--server]\n[127.0.0.1:27015]\n[--name]\n[Anna Smith]\n[--options]\n"
              "[-nointro  $HOME;`id` *]\n");
    // The ticket is passed in without a newline; run_game_starter adds it.
    EXPECT_EQ(test::Sandbox::read(record.string() + ".stdin"), "t-123\n");
}

TEST(GameStarter, MissingOrUnrunnableStarter) {
    test::Sandbox sandbox;
    auto missing = run_game_starter({sandbox.root() / "absent"}, {}, "t");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "The game starter could not run: No such file or directory (os error 2)");
    // Written without the execute bit, unlike the files from script(), so the system refuses to
    // start it.
    test::Sandbox::write(sandbox.root() / "plain", "not a program");
    auto denied = run_game_starter({sandbox.root() / "plain"}, {}, "t");
    ASSERT_FALSE(denied);
    EXPECT_EQ(denied.error(), "The game starter could not run: Permission denied (os error 13)");
}

TEST(ChildProcess, LargeOutputAndUnreadInputDoNotStall) {
    test::Sandbox sandbox;
    auto chatty = script(sandbox, "chatty",
                         "head -c 10000000 /dev/zero | tr '\\0' x\necho\necho ok\nexit 0\n");
    auto run = platform::run_child(chatty, {}, std::string(4'000'000, 't'));
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->exit_code, 0);
    // The line of ten million x is longer than the tail: what is kept starts after it.
    EXPECT_EQ(run->output, "ok\n");
}

// A starter (or Proton) printing far more than any verdict is read to its end, so it never
// stalls or breaks its pipe; its tail is kept and judged, so a verdict after a long log counts.
TEST(ChildProcess, TheTailOfTheOutputIsKeptAndJudged) {
    test::Sandbox sandbox;
    auto body = "echo starting\nyes 'loading the textures' | head -c 20971520\necho\necho ok\n";
    auto chatty = script(sandbox, "Fernhaulers.exe", body);
    auto run = platform::run_child(chatty, {}, "t\n");
    ASSERT_TRUE(run) << run.error();
    // Not ended by a broken pipe: everything was read.
    EXPECT_EQ(run->exit_code, 0);
    EXPECT_LE(run->output.size(), platform::child_output_tail);
    EXPECT_TRUE(run->output.starts_with("loading the textures\n"));
    EXPECT_TRUE(run->output.ends_with("\nok\n"));
    auto judged = run_game_starter({chatty}, {}, "t");
    EXPECT_TRUE(judged) << judged.error();
}

TEST(OutputTail, KeepsTheEndFromALineStart) {
    struct Case {
        std::vector<std::string> pieces;
        std::string kept;
    } cases[] = {
        {{"ab\n", "ok\n"}, "ab\nok\n"},                // all of it, under the limit
        {{"0123456789\n", "abc\nok\n"}, "abc\nok\n"},  // cut inside a line: from the next
        {{"01234567\n", "abcd\nok\n"}, "abcd\nok\n"},  // cut right after a line feed
        {{"0123", "4567", "89abcdefgh"}, "abcdefgh"},  // no line start: the bytes' end
        {{std::string(40, 'x'), "\n", "ok"}, "ok"},    // trimmed on the way, then cut
    };
    for (const auto& c : cases) {
        platform::OutputTail tail(8);
        for (const auto& piece : c.pieces)
            tail.append(piece);
        EXPECT_EQ(std::move(tail).take(), c.kept) << c.pieces.front();
    }
}

// The game a starter starts may keep the starter's output open, quietly or writing on.
TEST(ChildProcess, ProcessLeftRunningDoesNotHoldTheRun) {
    test::Sandbox sandbox;
    for (const char* left_behind : {"sleep 30", "yes"}) {
        auto pid_file = sandbox.root() / "left.pid";
        auto starter = script(
            sandbox, "Fernhaulers.exe",
            std::string(left_behind) + " &\necho $! > '" + pid_file.string() + "'\necho ok\n");
        auto begin = std::chrono::steady_clock::now();
        auto run = platform::run_child(starter, {}, "t\n");
        auto took = std::chrono::steady_clock::now() - begin;
        ::kill(std::stoi(test::Sandbox::read(pid_file)), SIGKILL);
        ASSERT_TRUE(run) << left_behind << ": " << run.error();
        EXPECT_EQ(run->exit_code, 0) << left_behind;
        // A quiet one leaves the verdict last; one writing on puts its own lines after it.
        if (std::string_view(left_behind) == "sleep 30") {
            EXPECT_EQ(run->output, "ok\n");
        }
        EXPECT_LT(took, 10s) << left_behind;
    }
}

TEST(ChildProcess, StandardErrorIsDiscarded) {
    test::Sandbox sandbox;
    auto noisy = script(sandbox, "noisy", "echo to-err >&2\necho to-out\nexit 7\n");
    auto run = platform::run_child(noisy, {}, "");
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->output, "to-out\n");
    // A nonzero exit code is a result of the run and not a failure to run.
    EXPECT_EQ(run->exit_code, 7);
}

// What the launcher sets to tune its own libraries stays out of the programs it starts; what
// the user set is passed on untouched, also under the same name.
TEST(ChildProcess, GetsTheEnvironmentTheLauncherWasStartedWith) {
    ::setenv("FH_TEST_USERS_OWN", "mine", 1);
    ::setenv("FH_TEST_TUNED_TOO", "similar name", 1);
    platform::set_own_environment("FH_TEST_TUNED", "tuned");
    // The user's value already exists, so this call must leave it alone, in the launcher as well
    // as in its children.
    platform::set_own_environment("FH_TEST_USERS_OWN", "tuned");
    EXPECT_STREQ(std::getenv("FH_TEST_TUNED"), "tuned");
    EXPECT_STREQ(std::getenv("FH_TEST_USERS_OWN"), "mine");
    // ${FH_TEST_TUNED-unset} prints "unset" when the variable is missing altogether; one that was
    // passed on empty would print nothing, so the two cannot be confused.
    auto run = platform::run_child(
        "/bin/sh", {"-c", "echo \"${FH_TEST_TUNED-unset}|$FH_TEST_USERS_OWN|$FH_TEST_TUNED_TOO\""},
        "");
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->output, "unset|mine|similar name\n");
}

}  // namespace
}  // namespace fh
