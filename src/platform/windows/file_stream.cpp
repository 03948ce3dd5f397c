/*
 * Writes a file through an owned handle and reads one in pieces. FileWriter keeps its handle as an
 * integer, with `closed` marking that it holds none; moving, closing and destroying all go by that
 * mark, so a handle is closed once.
 */
#include "platform/file_stream.h"

#include <windows.h>

#include <memory>
#include <utility>

#include "platform/windows/error_text.h"
#include "platform/windows/file_io.h"

namespace fh::platform {

namespace {

HANDLE as_handle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

}  // namespace

// Windows has no mode that makes a file runnable: its name (".exe") does that.
Result<FileWriter> FileWriter::create(const std::filesystem::path& path, bool) {
    // An existing file is emptied. Others may read or delete it meanwhile, but not open it for
    // writing.
    FileHandle file(::CreateFileW(win32_path(path).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return fail(last_error_text());
    return FileWriter(reinterpret_cast<std::intptr_t>(file.release()));
}

FileWriter::FileWriter(FileWriter&& other) noexcept : file_(std::exchange(other.file_, closed)) {}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
    if (this != &other) {
        // The handle held so far is closed here without reporting an error; call close() first
        // where that matters.
        if (file_ != closed) ::CloseHandle(as_handle(file_));
        file_ = std::exchange(other.file_, closed);
    }
    return *this;
}

FileWriter::~FileWriter() {
    if (file_ != closed) ::CloseHandle(as_handle(file_));
}

Result<void> FileWriter::write(std::string_view bytes) {
    return write_all(as_handle(file_), bytes);
}

Result<void> FileWriter::close() {
    // The field is cleared before closing, so the destructor does not close it again even after a
    // failure. A second close() succeeds and does nothing.
    auto file = std::exchange(file_, closed);
    if (file != closed && !::CloseHandle(as_handle(file))) return fail(last_error_text());
    return {};
}

bool read_pieces(const std::filesystem::path& path, std::size_t piece,
                 const std::function<void(std::string_view)>& consume) {
    auto file = open_for_reading(path);
    if (!file) return false;
    auto buffer = std::make_unique<char[]>(piece);
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(piece, 1u << 30));
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file->get(), buffer.get(), size, &n, nullptr)) return false;
        // Zero bytes mean the end of the file. A failed read returns false even though `consume`
        // may already have received earlier pieces.
        if (n == 0) return true;
        consume({buffer.get(), n});
    }
}

}  // namespace fh::platform
