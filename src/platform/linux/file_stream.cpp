#include "platform/file_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "platform/linux/write_all.h"
#include "platform/platform.h"

namespace fh::platform {

Result<FileWriter> FileWriter::create(const std::filesystem::path& path, bool runnable) {
    // A file of that name is replaced rather than emptied, so the new one gets its own mode.
    ::unlink(path.c_str());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, runnable ? 0777 : 0666);
    if (fd < 0) return fail(system_error_text(errno));
    return FileWriter(fd);
}

FileWriter::FileWriter(FileWriter&& other) noexcept : file_(std::exchange(other.file_, closed)) {}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
    if (this != &other) {
        if (file_ != closed) ::close(static_cast<int>(file_));
        file_ = std::exchange(other.file_, closed);
    }
    return *this;
}

FileWriter::~FileWriter() {
    if (file_ != closed) ::close(static_cast<int>(file_));
}

Result<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(system_error_text(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Result<void> FileWriter::write(std::string_view bytes) {
    return write_all(static_cast<int>(file_), bytes);
}

Result<void> FileWriter::close() {
    auto file = std::exchange(file_, closed);
    if (file != closed && ::close(static_cast<int>(file)) != 0)
        return fail(system_error_text(errno));
    return {};
}

bool read_pieces(const std::filesystem::path& path, std::size_t piece,
                 const std::function<void(std::string_view)>& consume) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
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
