#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/sha256.h"

namespace fh {

// SHA-256 on a thread of its own, so that the hash, the slowest step on machines without SHA
// instructions, overlaps reading the bytes (from the network or a file) instead of taking
// turns with it. The bytes go over in blocks of `block_size`; at most `depth` of them wait,
// so memory stays bounded however fast the bytes come.
class BackgroundHash {
  public:
    BackgroundHash(std::size_t block_size, std::size_t depth);
    ~BackgroundHash();
    BackgroundHash(const BackgroundHash&) = delete;
    BackgroundHash& operator=(const BackgroundHash&) = delete;

    void update(std::string_view piece);
    // Waits for every block to be hashed; only once.
    std::string finish_hex();

  private:
    void hand_over();
    void finish();
    void run();

    const std::size_t block_size_;
    const std::size_t depth_;
    Sha256 hash_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<std::string> queue_;
    std::string block_;
    bool closed_ = false;
    bool finished_ = false;
    std::string digest_;
    std::thread worker_;
};

}  // namespace fh
