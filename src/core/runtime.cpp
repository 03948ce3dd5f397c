#include "core/runtime.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace fh {

namespace {
constexpr auto idle_retirement = std::chrono::seconds(30);
}

struct Runtime::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    std::size_t idle = 0;
};

namespace {

void work(std::shared_ptr<Runtime::State> state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        while (state->queue.empty()) {
            ++state->idle;
            bool woke =
                state->wake.wait_for(lock, idle_retirement, [&] { return !state->queue.empty(); });
            --state->idle;
            if (!woke) return;
        }
        auto task = std::move(state->queue.front());
        state->queue.pop_front();
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
    }
}

}  // namespace

Runtime::Runtime() : state_(std::make_shared<State>()) {}

// Idle threads are not woken to end. The launcher's runtime goes away as the process exits, and
// a thread ending then frees OpenSSL's per-thread state while OpenSSL's own exit clean-up runs
// (a double free, about once in 300 exits). They retire when idle, or end with the process.
Runtime::~Runtime() = default;

void Runtime::spawn(std::function<void()> task) {
    std::lock_guard lock(state_->mutex);
    state_->queue.push_back(std::move(task));
    if (state_->idle >= state_->queue.size()) {
        state_->wake.notify_one();
    } else {
        std::thread(work, state_).detach();
    }
}

}  // namespace fh
