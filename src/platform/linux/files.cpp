#include "platform/files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/linux/open_read.h"
#include "platform/linux/write_all.h"
#include "platform/platform.h"

namespace fh {

namespace {

std::unexpected<std::string> os_failure(int code = errno) {
    return fail(platform::file_error_text(code));
}

// Read rather than set and reset: umask() would change it for every thread meanwhile.
mode_t process_umask() {
    static const mode_t mask = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("Umask:"))
                return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
        return static_cast<mode_t>(022);
    }();
    return mask;
}

}  // namespace

ReadResult<std::string> read_file(const std::filesystem::path& path, ReadOptions options) {
    auto opened = platform::open_for_reading(path, options.links);
    if (!opened) return unreadable(opened.error());
    int fd = opened->fd;
    if (static_cast<std::uint64_t>(opened->size) > options.max_bytes) {
        ::close(fd);
        return too_large(options.max_bytes);
    }
    // The size is only where to start: files of /proc say 0, and a file may grow meanwhile.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(opened->size));
    char buffer[65536];
    for (;;) {
        auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int code = errno;
            ::close(fd);
            return unreadable(platform::file_error_text(code));
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > options.max_bytes - bytes.size()) {
            ::close(fd);
            return too_large(options.max_bytes);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                               FileAccess access) {
    std::string temporary =
        (path.parent_path() / fmt::format(".{}.XXXXXX", path.filename().string())).string();
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return os_failure();
    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return os_failure(code);
    };
    // mkstemp makes the file private; a usual one gets the usual mode of a new file.
    if (access == FileAccess::usual && ::fchmod(fd, 0666 & ~process_umask()) != 0)
        return abandon(errno);
    if (auto written = platform::write_all(fd, bytes); !written) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return written;
    }
    if (::fsync(fd) != 0) return abandon(errno);
    if (::close(fd) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        return os_failure(code);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        return os_failure(code);
    }
    return {};
}

Result<void> append_file(const std::filesystem::path& path, std::string_view bytes) {
    // As with reading: opening a FIFO must not wait for a reader, and only a file is written.
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW,
                    0666);
    if (fd < 0) return os_failure();
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(not_regular_text);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto written = ::write(fd, bytes.data(), bytes.size());
    int code = errno;
    if (written >= 0 && static_cast<std::size_t>(written) != bytes.size()) {
        // Short of room: the part that fit is taken back, so no entry is left cut in two.
        auto end = ::lseek(fd, 0, SEEK_CUR);
        if (end >= written) (void)::ftruncate(fd, end - written);
        code = ENOSPC;
        written = -1;
    }
    ::close(fd);
    if (written < 0) return os_failure(code);
    return {};
}

bool is_link(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

Result<void> create_folders(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return os_failure(ec.value());
    return {};
}

namespace {

EntryKind kind_of(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::regular:
            return EntryKind::file;
        case std::filesystem::file_type::directory:
            return EntryKind::folder;
        case std::filesystem::file_type::symlink:
            return EntryKind::link;
        default:
            return EntryKind::other;
    }
}

}  // namespace

std::optional<std::vector<FolderEntry>> list_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder, ec);
    if (ec) return std::nullopt;
    std::vector<FolderEntry> listed;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
        if (ec) break;
        std::error_code ignored;
        listed.push_back(
            {entries->path().filename(), kind_of(entries->symlink_status(ignored).type())});
    }
    return listed;
}

bool remove_file(const std::filesystem::path& file) {
    return ::unlink(file.c_str()) == 0;
}

std::optional<EntryKind> entry_kind(const std::filesystem::path& path) {
    std::error_code ec;
    auto status = std::filesystem::symlink_status(path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    return kind_of(status.type());
}

std::optional<std::uint64_t> file_size(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::uint64_t> last_write_seconds(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return info.st_mtim.tv_sec < 0 ? 0 : static_cast<std::uint64_t>(info.st_mtim.tv_sec);
}

}  // namespace fh
