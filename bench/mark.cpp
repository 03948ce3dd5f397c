#include "mark.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>

namespace fh::bench {

void mark_once() {
    static std::atomic<bool> marked{false};
    if (marked.exchange(true)) return;
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    const char* fd_text = std::getenv("FH_BENCH_MARK_FD");
    if (fd_text == nullptr) return;
    int fd = std::atoi(fd_text);
    auto line =
        std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "\n";
    if (::write(fd, line.data(), line.size()) < 0) return;
    ::close(fd);
}

}  // namespace fh::bench
