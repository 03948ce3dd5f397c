#include "platform/background_blocks.h"

#include <algorithm>

namespace fh {

BackgroundBlocks::BackgroundBlocks(std::size_t block_size, std::size_t depth,
                                   std::vector<Stage> stages)
    : block_size_(block_size), depth_(depth) {
    workers_.reserve(stages.size());
    for (auto& stage : stages)
        workers_.push_back({.stage = std::move(stage)});
}

BackgroundBlocks::~BackgroundBlocks() {
    (void)finish();
}

void BackgroundBlocks::update(std::string_view piece) {
    while (!piece.empty()) {
        if (block_.capacity() < block_size_) take_spare();
        auto n = std::min(piece.size(), block_size_ - block_.size());
        block_.append(piece.substr(0, n));
        piece.remove_prefix(n);
        if (block_.size() == block_size_) hand_over();
    }
}

Result<void> BackgroundBlocks::finish() {
    if (!finished_) {
        finished_ = true;
        if (!started_) {
            // Bytes that fit in one block are worked in place: no thread for a small file.
            for (auto& worker : workers_)
                work(worker, block_);
        } else {
            if (!block_.empty()) hand_over();
            {
                std::lock_guard lock(mutex_);
                closed_ = true;
            }
            ready_.notify_all();
            for (auto& worker : workers_)
                worker.thread.join();
        }
    }
    for (auto& worker : workers_) {
        if (worker.failure) return fail(*worker.failure);
    }
    return {};
}

void BackgroundBlocks::hand_over() {
    // The threads start with the first full block.
    if (!started_) {
        started_ = true;
        for (auto& worker : workers_)
            worker.thread = std::thread([this, &worker] { run(worker); });
    }
    // Once every stage is done with it, the block's memory is kept for a later one.
    auto block = Block(new std::string(std::move(block_)), [this](const std::string* done) {
        std::unique_ptr<std::string> owned(const_cast<std::string*>(done));
        owned->clear();
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(*owned));
    });
    block_ = {};
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] {
        return std::ranges::all_of(workers_,
                                   [&](const Worker& w) { return w.queue.size() < depth_; });
    });
    for (auto& worker : workers_)
        worker.queue.push_back(block);
    ready_.notify_all();
}

void BackgroundBlocks::take_spare() {
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            block_ = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    block_.reserve(block_size_);
}

void BackgroundBlocks::run(Worker& worker) {
    for (;;) {
        Block block;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return !worker.queue.empty() || closed_; });
            if (worker.queue.empty()) return;
            block = std::move(worker.queue.front());
            worker.queue.pop_front();
        }
        room_.notify_one();
        work(worker, *block);
    }
}

void BackgroundBlocks::work(Worker& worker, std::string_view block) {
    // Only this worker's thread (or, before any thread, the caller) touches its failure.
    if (worker.failure || block.empty()) return;
    if (auto done = worker.stage(block); !done) {
        worker.failure = done.error();
        failed_.store(true, std::memory_order_relaxed);
    }
}

}  // namespace fh
