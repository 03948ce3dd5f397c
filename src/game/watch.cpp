#include "game/watch.h"

#include <thread>

#include "data/game_process.h"
#include "platform/process_exit.h"

namespace fh {

namespace {

std::optional<std::uint32_t> wait_for_game(const WatchSenses& senses, const WatchTimings& timings) {
    for (int look = 1; look <= timings.looks; ++look) {
        if (auto pid = senses.find_game()) return pid;
        if (look < timings.looks) std::this_thread::sleep_for(timings.interval);
    }
    return std::nullopt;
}

void bring_back(AppHandle& app) {
    if (auto* window = app.find_window(main_window_label)) {
        window->unminimize();
        window->show();
        window->set_focus();
        window->request_user_attention();
    }
    app.send_event("crash-found", nullptr);
}

}  // namespace

void watch_game(AppHandle& app, const WatchSenses& senses, const WatchTimings& timings) {
    auto pid = wait_for_game(senses, timings);
    if (!pid || !senses.wait_for_exit(*pid)) return;
    app.game_ended();
    for (int scan = 1; scan <= timings.scans; ++scan) {
        std::this_thread::sleep_for(timings.interval);
        // The game was started anew: the one that ended is not judged.
        if (senses.find_game()) return;
        if (senses.crashes_pending()) {
            bring_back(app);
            return;
        }
    }
}

void start_game_watch(AppHandle& app, CrashScan crashes_pending) {
    app.start_watch([&app, crashes_pending = std::move(crashes_pending)] {
        watch_game(app, {find_game_process, platform::wait_for_exit, crashes_pending});
    });
}

}  // namespace fh
