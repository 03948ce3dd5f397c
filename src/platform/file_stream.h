#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/files.h"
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
    explicit FileWriter(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// A regular file open for reading at any place in it. Opening never waits and takes only a
// regular file, the same as `read_file` (core/files.h).
class FileReader {
  public:
    // Fails with the system error text, or with `not_regular_text`.
    static Result<FileReader> open(const std::filesystem::path& path, Links links);

    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&& other) noexcept;
    ~FileReader();

    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }
    // Up to `length` bytes from `offset`, fewer only where the file ends; fails with the
    // system error text.
    Result<std::string> read_at(std::uint64_t offset, std::size_t length);

  private:
    FileReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Reads a regular file to its end in pieces of at most `piece` bytes, handing each to
// `consume`; opened as `FileReader` opens it, following links. False when the file cannot be
// opened or a read fails.
bool read_pieces(const std::filesystem::path& path, std::size_t piece,
                 const std::function<void(std::string_view)>& consume);

}  // namespace fh::platform
