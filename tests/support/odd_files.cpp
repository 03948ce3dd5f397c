#include "support/odd_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
            int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                released_ = true;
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

}  // namespace fh::test
