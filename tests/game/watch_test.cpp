#include "game/watch.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform/process_exit.h"
#include "support/fake_app.h"

extern char** environ;

namespace fh {
namespace {

using namespace std::chrono_literals;

const WatchTimings quick{2ms, 20, 20};

// A scripted game: `appears_at` is the look that first finds it, `returns_at` the look after
// its end that finds it again, and `pending_from` the first scan that finds evidence.
struct ScriptedGame {
    int appears_at = 1;
    int returns_at = 0;
    int pending_from = 0;

    int looks = 0, waits = 0, scans = 0;
    bool ended = false;
    int looks_after_end = 0;

    WatchSenses senses() {
        return {
            [this]() -> std::optional<std::uint32_t> {
                if (!ended) {
                    ++looks;
                    if (appears_at > 0 && looks >= appears_at) return 4321u;
                    return std::nullopt;
                }
                ++looks_after_end;
                if (returns_at > 0 && looks_after_end >= returns_at) return 4322u;
                return std::nullopt;
            },
            [this](std::uint32_t pid) {
                EXPECT_EQ(pid, 4321u);
                ++waits;
                ended = true;
                return true;
            },
            [this] { return pending_from > 0 && ++scans >= pending_from; },
        };
    }
};

std::vector<std::string> brought_back = {"unminimize", "show", "set_focus",
                                         "request_user_attention"};

TEST(GameWatch, GameNeverAppears) {
    test::FakeApp app;
    ScriptedGame game{.appears_at = 0, .pending_from = 1};
    watch_game(app, game.senses(), quick);
    EXPECT_EQ(game.looks, 20);
    EXPECT_EQ(game.waits, 0);
    EXPECT_EQ(game.scans, 0);
    EXPECT_TRUE(app.events().empty());
    EXPECT_EQ(app.games_ended(), 0u);
}

TEST(GameWatch, EndsWithoutEvidence) {
    test::FakeApp app;
    ScriptedGame game{.appears_at = 3};
    int scans = 0;
    auto senses = game.senses();
    std::size_t ended_at_first_scan = 0;
    senses.crashes_pending = [&] {
        if (++scans == 1) ended_at_first_scan = app.games_ended();
        return false;
    };
    watch_game(app, senses, quick);
    EXPECT_EQ(game.looks, 3);
    EXPECT_EQ(game.waits, 1);
    EXPECT_EQ(scans, 20);
    // The end is told before the scans, once.
    EXPECT_EQ(ended_at_first_scan, 1u);
    EXPECT_EQ(app.games_ended(), 1u);
    EXPECT_TRUE(app.events().empty());
    EXPECT_TRUE(app.window.calls().empty());
}

TEST(GameWatch, DumpAMomentAfterTheEnd) {
    test::FakeApp app;
    ScriptedGame game{.pending_from = 4};
    watch_game(app, game.senses(), quick);
    EXPECT_EQ(game.scans, 4);
    ASSERT_EQ(app.events().size(), 1u);
    EXPECT_EQ(app.events()[0].name, "crash-found");
    EXPECT_TRUE(app.events()[0].payload.is_null());
    EXPECT_EQ(app.window.calls(), brought_back);
}

TEST(GameWatch, EventEvenWithoutWindow) {
    test::FakeApp app;
    app.has_window = false;
    ScriptedGame game{.pending_from = 1};
    watch_game(app, game.senses(), quick);
    ASSERT_EQ(app.events().size(), 1u);
    EXPECT_EQ(app.events()[0].name, "crash-found");
    EXPECT_TRUE(app.window.calls().empty());
}

TEST(GameWatch, RestartedAtOnce) {
    test::FakeApp app;
    ScriptedGame game{.returns_at = 1, .pending_from = 1};
    watch_game(app, game.senses(), quick);
    EXPECT_EQ(game.scans, 0);
    EXPECT_TRUE(app.events().empty());
}

TEST(GameWatch, GameThatCannotBeAwaited) {
    test::FakeApp app;
    ScriptedGame game{.pending_from = 1};
    auto senses = game.senses();
    senses.wait_for_exit = [](std::uint32_t) { return false; };
    watch_game(app, senses, quick);
    EXPECT_EQ(game.scans, 0);
    EXPECT_TRUE(app.events().empty());
    EXPECT_EQ(app.games_ended(), 0u);
}

pid_t spawn_sleep(const char* seconds) {
    pid_t pid = 0;
    const char* argv[] = {"sleep", seconds, nullptr};
    EXPECT_EQ(::posix_spawnp(&pid, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ),
              0);
    return pid;
}

TEST(ProcessExit, WaitsForTheEndOfAnotherProcess) {
    EXPECT_FALSE(platform::wait_for_exit(0));
    pid_t gone = spawn_sleep("0");
    ::waitpid(gone, nullptr, 0);
    EXPECT_FALSE(platform::wait_for_exit(static_cast<std::uint32_t>(gone)));

    // The game ends only when the test ends it, however slow the machine is.
    pid_t game = spawn_sleep("1000");
    std::atomic<bool> ended{false};
    std::atomic<bool> reaped{false};
    std::atomic<bool> waited{false};
    std::thread watcher([&] {
        waited = platform::wait_for_exit(static_cast<std::uint32_t>(game));
        // Only an end the test caused counts: the wait must not return while the game runs.
        EXPECT_TRUE(ended.load());
    });
    // The reaper stands in for the game's own parent; the wait must not depend on being it.
    std::thread reaper([&] {
        ::waitpid(game, nullptr, 0);
        reaped = true;
    });
    std::this_thread::sleep_for(200ms);
    ended = true;
    ::kill(game, SIGTERM);
    watcher.join();
    reaper.join();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(reaped);
}

}  // namespace
}  // namespace fh
