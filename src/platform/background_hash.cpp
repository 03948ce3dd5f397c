#include "platform/background_hash.h"

#include <algorithm>

namespace fh {

BackgroundHash::BackgroundHash(std::size_t block_size, std::size_t depth)
    : block_size_(block_size), depth_(depth) {}

BackgroundHash::~BackgroundHash() {
    finish();
}

void BackgroundHash::update(std::string_view piece) {
    while (!piece.empty()) {
        if (block_.capacity() < block_size_) block_.reserve(block_size_);
        auto n = std::min(piece.size(), block_size_ - block_.size());
        block_.append(piece.substr(0, n));
        piece.remove_prefix(n);
        if (block_.size() == block_size_) hand_over();
    }
}

std::string BackgroundHash::finish_hex() {
    finish();
    return digest_;
}

void BackgroundHash::hand_over() {
    // The thread starts with the first full block: bytes that fit in one are hashed in place.
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return queue_.size() < depth_; });
    queue_.push_back(std::move(block_));
    block_ = {};
    ready_.notify_one();
}

void BackgroundHash::finish() {
    if (finished_) return;
    finished_ = true;
    if (!worker_.joinable()) {
        hash_.update(block_);
    } else {
        if (!block_.empty()) hand_over();
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_one();
        worker_.join();
    }
    digest_ = hash_.finish_hex();
}

void BackgroundHash::run() {
    for (;;) {
        std::string block;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return !queue_.empty() || closed_; });
            if (queue_.empty()) return;
            block = std::move(queue_.front());
            queue_.pop_front();
        }
        room_.notify_one();
        hash_.update(block);
    }
}

}  // namespace fh
