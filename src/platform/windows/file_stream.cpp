#include "platform/file_stream.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/windows/error_text.h"
#include "platform/windows/file_io.h"
#include "platform/windows/handles.h"

// A writer holds its file by its own handle: opened without sharing write or delete access,
// so no other writer (nor a rename or deletion of the name) gets in until the handle is
// closed, while readers still may. The handle is kept through `close` and the file is moved
// into place through it.
namespace fh::platform {

namespace {

HANDLE as_handle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

void close_if_open(std::intptr_t file) {
    if (file != FileWriter::no_file) ::CloseHandle(as_handle(file));
}

std::string refusal(DWORD error) {
    return error == ERROR_SHARING_VIOLATION ? FileWriter::held_text
                                            : file_error_text(static_cast<int>(error));
}

}  // namespace

// Windows has no mode that makes a file runnable: its name (".exe") does that.
Result<FileWriter> FileWriter::create(const std::filesystem::path& path, bool) {
    FileHandle file(::CreateFileW(win32_path(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return fail(refusal(::GetLastError()));
    return FileWriter(path, reinterpret_cast<std::intptr_t>(file.release()), no_file);
}

bool FileWriter::held(const std::filesystem::path& path) {
    // Asking to share reading alone fails while a writer has the file open for writing.
    FileHandle file(::CreateFileW(win32_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !file && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

FileWriter::FileWriter(FileWriter&& other) noexcept
    : path_(std::move(other.path_)),
      file_(std::exchange(other.file_, no_file)),
      hold_(std::exchange(other.hold_, no_file)) {}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
    if (this != &other) {
        close_if_open(file_);
        close_if_open(hold_);
        path_ = std::move(other.path_);
        file_ = std::exchange(other.file_, no_file);
        hold_ = std::exchange(other.hold_, no_file);
    }
    return *this;
}

FileWriter::~FileWriter() {
    close_if_open(file_);
    close_if_open(hold_);
}

Result<void> FileWriter::write(std::string_view bytes) {
    return write_all(as_handle(file_), bytes);
}

// WriteFile has handed every byte to the system already; the handle stays, now only holding.
Result<void> FileWriter::close() {
    if (file_ != no_file) hold_ = std::exchange(file_, no_file);
    return {};
}

Result<void> FileWriter::place(const std::filesystem::path& destination) {
    if (auto ended = close(); !ended) return ended;
    // Renamed through the handle that holds it: a rename by name would be refused by the
    // very sharing that keeps other writers out.
    auto name = win32_path(std::filesystem::absolute(destination));
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, name.data(), name.size() * sizeof(wchar_t));
    if (DWORD error = rename_patiently([&] {
            return ::SetFileInformationByHandle(as_handle(hold_), FileRenameInfo, rename,
                                                static_cast<DWORD>(buffer.size()));
        });
        error != ERROR_SUCCESS)
        return fail(file_error_text(static_cast<int>(error)));
    ::CloseHandle(as_handle(std::exchange(hold_, no_file)));
    return {};
}

Result<FileReader> FileReader::open(const std::filesystem::path& path, Links links) {
    auto opened = open_for_reading(path, links);
    if (!opened) return fail(opened.error());
    return FileReader(reinterpret_cast<std::intptr_t>(opened->file.release()), opened->size);
}

FileReader::FileReader(FileReader&& other) noexcept
    : file_(std::exchange(other.file_, FileWriter::no_file)), size_(other.size_) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
    if (this != &other) {
        close_if_open(file_);
        file_ = std::exchange(other.file_, FileWriter::no_file);
        size_ = other.size_;
    }
    return *this;
}

FileReader::~FileReader() {
    close_if_open(file_);
}

Result<std::string> FileReader::read_at(std::uint64_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    std::size_t filled = 0;
    while (filled < length) {
        // The place goes with each read, as pread does: no shared file position is moved.
        OVERLAPPED at{};
        std::uint64_t from = offset + filled;
        at.Offset = static_cast<DWORD>(from);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        DWORD n = 0;
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length - filled, 1u << 30));
        if (!::ReadFile(as_handle(file_), bytes.data() + filled, chunk, &n, &at)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            return fail(last_error_text());
        }
        if (n == 0) break;
        filled += n;
    }
    bytes.resize(filled);
    return bytes;
}

bool read_pieces(const std::filesystem::path& path, std::size_t piece,
                 const std::function<void(std::string_view)>& consume) {
    auto opened = open_for_reading(path, Links::follow);
    if (!opened) return false;
    auto buffer = std::make_unique<char[]>(piece);
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(piece, 1u << 30));
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(opened->file.get(), buffer.get(), size, &n, nullptr)) return false;
        if (n == 0) return true;
        consume({buffer.get(), n});
    }
}

}  // namespace fh::platform
