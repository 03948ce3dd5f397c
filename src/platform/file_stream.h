#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/result.h"

// Files read and written piece by piece, for data too large to hold whole in memory.
namespace fh::platform {

// A file being written; created (or emptied) when opened, closed at the latest when dropped.
class FileWriter {
  public:
    // `runnable` makes it a program the system can start. Fails with the system error text.
    static Result<FileWriter> create(const std::filesystem::path& path, bool runnable);

    FileWriter(FileWriter&& other) noexcept;
    FileWriter& operator=(FileWriter&& other) noexcept;
    ~FileWriter();

    // Writes all of the bytes; fails with the system error text.
    Result<void> write(std::string_view bytes);
    // Fails with the system error text when the data did not reach the file.
    Result<void> close();

  private:
    // The system's handle of the open file (a descriptor on Linux, a HANDLE on Windows), or
    // `closed`.
    static constexpr std::intptr_t closed = -1;
    explicit FileWriter(std::intptr_t file) : file_(file) {}
    std::intptr_t file_ = closed;
};

// Reads a file to its end in pieces of at most `piece` bytes, handing each to `consume`.
// False when the file cannot be opened or a read fails.
bool read_pieces(const std::filesystem::path& path, std::size_t piece,
                 const std::function<void(std::string_view)>& consume);

}  // namespace fh::platform
