#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

// Files of the kinds an unlucky user or a hostile program leaves where the launcher reads.
namespace fh::test {

// A FIFO in place of a file. Nothing else opens it, so a reader (or a writer) that waits to
// open it would wait for ever; from `patience` on, the FIFO is opened from the other end
// now and then, which lets such a reader go (it then reads an empty file) or a writer (its
// bytes are taken and dropped), and `released` says so. A test of code that must not wait
// thus ends, and fails, instead of hanging.
class Fifo {
  public:
    explicit Fifo(std::filesystem::path path,
                  std::chrono::milliseconds patience = std::chrono::seconds(5));
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    // Whether a reader was found waiting on the FIFO and had to be let go.
    bool released() const { return released_; }

  private:
    std::filesystem::path path_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::atomic<bool> released_{false};
    std::thread releaser_;
};

// A file of `bytes` bytes: `head`, then `fill` to the end. Written piece by piece, so making
// it takes no memory of note.
void write_padded(const std::filesystem::path& path, std::string_view head, std::size_t bytes,
                  char fill = ' ');

// The most memory `run` made this process hold beyond what it held before, in bytes.
std::size_t memory_taken(const std::function<void()>& run);

}  // namespace fh::test
