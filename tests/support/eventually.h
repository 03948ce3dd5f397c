#pragma once

#include <chrono>
#include <thread>

namespace fh::test {

// Waits for what another thread or process does in its own time: polls `done` until it
// holds. The limit only ends a test that is failing anyway, so it is far above what any
// machine needs; a passing test goes on as soon as `done` holds.
template <typename Done>
bool eventually(Done done, std::chrono::milliseconds limit = std::chrono::minutes(1)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace fh::test
