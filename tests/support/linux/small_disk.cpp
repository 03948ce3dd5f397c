#include "support/small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>

namespace fh::test {

std::optional<std::string> mount_small_disk(const std::filesystem::path& folder,
                                            std::size_t bytes) {
    // A process with more threads keeps their view of the mounts (CTest runs each test alone).
    std::error_code ignored;
    auto threads = std::distance(std::filesystem::directory_iterator("/proc/self/task", ignored),
                                 std::filesystem::directory_iterator());
    if (threads != 1) return "the test process has more than one thread";
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("no mount namespace of its own: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts not private: ") + std::strerror(errno);
    std::filesystem::create_directories(folder);
    auto options = "size=" + std::to_string(bytes);
    if (::mount("fh-small-disk", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) !=
        0)
        return std::string("no tmpfs: ") + std::strerror(errno);
    return std::nullopt;
}

void fill_disk(const std::filesystem::path& folder) {
    int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // Pages first, then single bytes into the last page the file has.
    std::string page(4096, 'f');
    while (::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
    }
    while (::write(fd, "f", 1) == 1) {
    }
    ::close(fd);
}

}  // namespace fh::test
