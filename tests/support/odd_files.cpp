#include "support/odd_files.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fh::test {

Fifo::Fifo(std::filesystem::path path, std::chrono::milliseconds patience)
    : path_(std::move(path)) {
    std::filesystem::create_directories(path_.parent_path());
    std::filesystem::remove(path_);
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path_.string());
    releaser_ = std::thread([this, patience] {
        std::unique_lock lock(mutex_);
        auto stopped = [this] { return stopping_; };
        if (stop_.wait_for(lock, patience, stopped)) return;
        do {
            // Opening for writing without waiting succeeds only while a reader has it open.
            if (int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
                released_ = true;
                ::close(fd);
            }
            // A writer waiting to open goes on once a reader has it open; its bytes show it.
            if (int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
                pollfd ready{fd, POLLIN, 0};
                if (::poll(&ready, 1, 100) > 0 && (ready.revents & POLLIN) != 0) {
                    released_ = true;
                    char buffer[4096];
                    while (::read(fd, buffer, sizeof buffer) > 0) {
                    }
                }
                ::close(fd);
            }
        } while (!stop_.wait_for(lock, std::chrono::milliseconds(50), stopped));
    });
}

Fifo::~Fifo() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    releaser_.join();
}

void write_padded(const std::filesystem::path& path, std::string_view head, std::size_t bytes,
                  char fill) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << head;
    const std::string piece(65536, fill);
    for (auto left = bytes - std::min(bytes, head.size()); left > 0;) {
        auto n = std::min(left, piece.size());
        out.write(piece.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

namespace {

// A "VmRSS" or "VmHWM" line of /proc/self/status, in bytes.
std::size_t status_bytes(std::string_view key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key)) return std::stoull(line.substr(key.size())) * 1024;
    }
    throw std::runtime_error("no " + std::string(key) + " in /proc/self/status");
}

}  // namespace

std::size_t memory_taken(const std::function<void()>& run) {
    // Memory freed earlier goes back to the system first, or reusing it would look free;
    // then the peak is reset to what is held now.
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    auto before = status_bytes("VmRSS:");
    run();
    auto peak = status_bytes("VmHWM:");
    return peak > before ? peak - before : 0;
}

}  // namespace fh::test
