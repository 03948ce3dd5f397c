#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/app_handle.h"

namespace fh {

// Runs the crash scan and tells whether it left records pending. The crash subsystem's, handed
// in by the command table so the game's code needs none of it.
using CrashScan = std::function<bool()>;

// After a start through the game starter: waits for the game to appear, then for it to end,
// then scans for crash evidence; pending records bring the main window back and send
// "crash-found" once. Runs on a thread of its own, handed to the application, and returns
// at once.
void start_game_watch(AppHandle& app, CrashScan crashes_pending);

// The watch's rhythm; tests shorten it.
struct WatchTimings {
    std::chrono::milliseconds interval{500};
    int looks = 20;  // while waiting for the game to appear
    int scans = 20;  // after it has ended
};

// What the watch observes; tests replace it.
struct WatchSenses {
    std::function<std::optional<std::uint32_t>()> find_game;
    std::function<bool(std::uint32_t pid)> wait_for_exit;  // false: the game cannot be awaited
    std::function<bool()> crashes_pending;                 // runs the crash scan
};

// The watch itself, on the calling thread.
void watch_game(AppHandle& app, const WatchSenses& senses, const WatchTimings& timings = {});

}  // namespace fh
