#include "platform/process_exit.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace fh::platform {

bool wait_for_exit(std::uint32_t pid) {
    if (pid == 0) return false;
    // A pidfd becomes readable when its process ends, whoever that process's parent is.
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (fd < 0) return false;
    pollfd ended{fd, POLLIN, 0};
    while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(fd);
    return true;
}

}  // namespace fh::platform
