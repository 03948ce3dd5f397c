#include "shell/gtk/main_thread.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace fh::shell::gtk {
namespace {

// Runs the default main context, as the window thread does, until `count` tasks have run.
std::vector<int> run_until(std::size_t count, const std::vector<int>& seen_so_far,
                           std::mutex& mutex) {
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (seen_so_far.size() >= count) return seen_so_far;
        }
        g_main_context_iteration(nullptr, TRUE);
    }
}

TEST(PostToWindowThread, KeepsTheOrderOfSendsAcrossThreads) {
    constexpr int rounds = 2000;
    std::mutex mutex;
    std::vector<int> seen;
    std::binary_semaphore turn_a{1};
    std::binary_semaphore turn_b{0};
    // Two threads take turns, each posting right after the other has posted: every send
    // happens after the previous one, from a different thread each time.
    auto sender = [&](std::binary_semaphore& mine, std::binary_semaphore& other, int first) {
        for (int n = first; n < rounds; n += 2) {
            mine.acquire();
            post_to_window_thread([&, n] {
                std::lock_guard lock(mutex);
                seen.push_back(n);
            });
            other.release();
        }
    };
    std::thread a(sender, std::ref(turn_a), std::ref(turn_b), 0);
    std::thread b(sender, std::ref(turn_b), std::ref(turn_a), 1);
    auto order = run_until(rounds, seen, mutex);
    a.join();
    b.join();
    ASSERT_EQ(order.size(), static_cast<std::size_t>(rounds));
    for (int n = 0; n < rounds; ++n)
        ASSERT_EQ(order[n], n);
}

TEST(PostToWindowThread, RunsTasksPostedFromTheWindowThreadAfterEarlierOnes) {
    std::mutex mutex;
    std::vector<int> seen;
    auto record = [&](int n) {
        return [&, n] {
            std::lock_guard lock(mutex);
            seen.push_back(n);
        };
    };
    std::thread([&] { post_to_window_thread(record(0)); }).join();
    post_to_window_thread(record(1));
    post_to_window_thread([&] {
        record(2)();
        // A task posting from inside a task runs after everything already waiting.
        post_to_window_thread(record(4));
    });
    post_to_window_thread(record(3));
    EXPECT_EQ(run_until(5, seen, mutex), (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace fh::shell::gtk
