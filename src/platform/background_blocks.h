#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/result.h"

namespace fh {

// Bytes that come in pieces, gathered into blocks of `block_size` and handed to stages that
// each run on a thread of their own (hashing, writing to disk), so the slow steps overlap the
// arrival of the bytes and each other instead of taking turns with them. Every stage sees
// every block, in order; at most `depth` blocks wait for any stage, so memory stays bounded
// however fast the bytes come. A block is gathered once and shared by the stages, and its
// memory serves again for a later block: fresh memory for every block cost the system more
// time in handing out pages than the hash took.
class BackgroundBlocks {
  public:
    // One step over one block. Its first failure ends that stage: later blocks skip it.
    using Stage = std::function<Result<void>(std::string_view block)>;

    BackgroundBlocks(std::size_t block_size, std::size_t depth, std::vector<Stage> stages);
    ~BackgroundBlocks();
    BackgroundBlocks(const BackgroundBlocks&) = delete;
    BackgroundBlocks& operator=(const BackgroundBlocks&) = delete;

    void update(std::string_view piece);
    // Whether a stage has failed so far; cheap enough for every piece.
    bool failed() const { return failed_.load(std::memory_order_relaxed); }
    // Hands over the last bytes and waits for every stage to work through them; the first
    // stage's failure, if any. Only once.
    Result<void> finish();

  private:
    using Block = std::shared_ptr<const std::string>;
    struct Worker {
        Stage stage;
        std::deque<Block> queue{};
        std::optional<std::string> failure{};
        std::thread thread{};
    };

    void take_spare();
    void hand_over();
    void run(Worker& worker);
    void work(Worker& worker, std::string_view block);

    const std::size_t block_size_;
    const std::size_t depth_;
    std::vector<Worker> workers_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::string block_;
    std::vector<std::string> spare_;  // blocks every stage is done with
    bool started_ = false;
    bool closed_ = false;
    bool finished_ = false;
    std::atomic<bool> failed_{false};
};

}  // namespace fh
