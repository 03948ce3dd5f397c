#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "platform/linux/open_read.h"
#include "platform/linux/write_all.h"
#include "platform/platform.h"

namespace fh::platform {

namespace {

bool names(const std::filesystem::path& path, int fd) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Opens the file the path names and takes its lock, never waiting for it: -1 with errno
// EWOULDBLOCK when another writer has it. A writer renames or deletes the name only while
// holding the lock, so once the lock is taken and the name still leads to this file, it is
// ours until we let go.
int hold(const std::filesystem::path& path, int flags, mode_t mode) {
    for (;;) {
        int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
        if (fd < 0 && errno == ELOOP) {
            // A symbolic link is not a file to write into: it is replaced like any other.
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
            continue;
        }
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (names(path, fd)) return fd;
        // The name moved on between opening and locking; try what it names now.
        ::close(fd);
        if ((flags & O_EXCL) != 0) {
            errno = EWOULDBLOCK;
            return -1;
        }
    }
}

int descriptor(std::intptr_t file) {
    return static_cast<int>(file);
}

std::string refusal(int error) {
    return error == EWOULDBLOCK || error == EEXIST ? FileWriter::held_text : file_error_text(error);
}

}  // namespace

Result<FileWriter> FileWriter::create(const std::filesystem::path& path, bool runnable) {
    mode_t mode = runnable ? 0777 : 0666;
    // First the name is held, so no other writer's file is taken away under it.
    int old = hold(path, O_RDONLY | O_CREAT, mode);
    if (old < 0) return fail(refusal(errno));
    // The file is replaced rather than emptied, so the new one gets its own mode.
    ::unlink(path.c_str());
    int fd = hold(path, O_WRONLY | O_CREAT | O_EXCL, mode);
    int error = errno;
    ::close(old);
    if (fd < 0) return fail(refusal(error));
    int keep = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (keep < 0) {
        error = errno;
        ::unlink(path.c_str());
        ::close(fd);
        return fail(file_error_text(error));
    }
    return FileWriter(path, fd, keep);
}

bool FileWriter::held(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    bool taken = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return taken;
}

FileWriter::FileWriter(FileWriter&& other) noexcept
    : path_(std::move(other.path_)),
      file_(std::exchange(other.file_, FileWriter::no_file)),
      hold_(std::exchange(other.hold_, no_file)) {}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
    if (this != &other) {
        if (file_ != FileWriter::no_file) ::close(descriptor(file_));
        if (hold_ != no_file) ::close(descriptor(hold_));
        path_ = std::move(other.path_);
        file_ = std::exchange(other.file_, FileWriter::no_file);
        hold_ = std::exchange(other.hold_, no_file);
    }
    return *this;
}

FileWriter::~FileWriter() {
    if (file_ != FileWriter::no_file) ::close(descriptor(file_));
    if (hold_ != no_file) ::close(descriptor(hold_));
}

Result<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(file_error_text(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Result<void> FileWriter::write(std::string_view bytes) {
    return write_all(descriptor(file_), bytes);
}

Result<void> FileWriter::close() {
    int fd = descriptor(std::exchange(file_, no_file));
    if (fd >= 0 && ::close(fd) != 0) return fail(file_error_text(errno));
    return {};
}

Result<void> FileWriter::place(const std::filesystem::path& destination) {
    if (auto closed = close(); !closed) return closed;
    if (::rename(path_.c_str(), destination.c_str()) != 0) return fail(file_error_text(errno));
    ::close(descriptor(std::exchange(hold_, no_file)));
    return {};
}

Result<OpenedFile> open_for_reading(const std::filesystem::path& path, Links links) {
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (links == Links::refuse) flags |= O_NOFOLLOW;
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return fail(file_error_text(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int code = errno;
        ::close(fd);
        return fail(file_error_text(code));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(not_regular_text);
    }
    // A regular file never makes a read wait; the flag is dropped so reads are the usual kind.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return OpenedFile{fd, info.st_size};
}

Result<FileReader> FileReader::open(const std::filesystem::path& path, Links links) {
    auto opened = open_for_reading(path, links);
    if (!opened) return fail(opened.error());
    return FileReader(opened->fd, static_cast<std::uint64_t>(opened->size));
}

FileReader::FileReader(FileReader&& other) noexcept
    : file_(std::exchange(other.file_, FileWriter::no_file)), size_(other.size_) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
    if (this != &other) {
        if (file_ != FileWriter::no_file) ::close(descriptor(file_));
        file_ = std::exchange(other.file_, FileWriter::no_file);
        size_ = other.size_;
    }
    return *this;
}

FileReader::~FileReader() {
    if (file_ != FileWriter::no_file) ::close(descriptor(file_));
}

Result<std::string> FileReader::read_at(std::uint64_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    std::size_t filled = 0;
    while (filled < length) {
        auto n = ::pread(descriptor(file_), bytes.data() + filled, length - filled,
                         static_cast<off_t>(offset + filled));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(file_error_text(errno));
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
}

bool read_pieces(const std::filesystem::path& path, std::size_t piece,
                 const std::function<void(std::string_view)>& consume) {
    auto opened = open_for_reading(path, Links::follow);
    if (!opened) return false;
    int fd = opened->fd;
    auto buffer = std::make_unique<char[]>(piece);
    bool ok = true;
    for (;;) {
        auto n = ::read(fd, buffer.get(), piece);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        consume({buffer.get(), static_cast<std::size_t>(n)});
    }
    ::close(fd);
    return ok;
}

}  // namespace fh::platform
