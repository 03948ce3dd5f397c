#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/result.h"
#include "platform/files.h"

// Files read and written piece by piece, for data too large to hold whole in memory.
namespace fh::platform {

// A file being written, made afresh in place of any file of that name. From its creation
// until it is dropped the writer holds the file: another writer of the same name, in this or
// another process, is refused rather than let in, and the file the writer moves into place is
// the one it wrote.
class FileWriter {
  public:
    // What `create` fails with when another writer holds the file.
    static constexpr const char* held_text = "the file is held by another writer";

    // `runnable` makes it a program the system can start. Fails with `held_text` or the
    // system error text.
    static Result<FileWriter> create(const std::filesystem::path& path, bool runnable);
    // Whether a writer holds the file at `path` now.
    static bool held(const std::filesystem::path& path);

    FileWriter(FileWriter&& other) noexcept;
    FileWriter& operator=(FileWriter&& other) noexcept;
    ~FileWriter();

    // Writes all of the bytes; fails with the system error text.
    Result<void> write(std::string_view bytes);
    // Ends the writing; fails with the system error text when the data did not reach the
    // file. The file stays held.
    Result<void> close();
    // Moves the closed file onto `destination`, replacing what is there, and lets it go.
    // Fails with the system error text; the file is then still held.
    Result<void> place(const std::filesystem::path& destination);

    // The system's handles of open files (descriptors on Linux, HANDLEs on Windows) are kept
    // as this integer type; `no_file` is none.
    static constexpr std::intptr_t no_file = -1;

  private:
    FileWriter(std::filesystem::path path, std::intptr_t file, std::intptr_t hold)
        : path_(std::move(path)), file_(file), hold_(hold) {}
    std::filesystem::path path_;
    std::intptr_t file_ = no_file;  // written through
    std::intptr_t hold_ = no_file;  // keeps the file held once writing has ended
};

// A regular file open for reading at any place in it. Opening never waits and takes only a
// regular file, the same as `read_file` (platform/files.h).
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
    FileReader(std::intptr_t file, std::uint64_t size) : file_(file), size_(size) {}
    std::intptr_t file_ = FileWriter::no_file;
    std::uint64_t size_ = 0;
};

// Reads a regular file to its end in pieces of at most `piece` bytes, handing each to
// `consume`; opened as `FileReader` opens it, following links. False when the file cannot be
// opened or a read fails.
bool read_pieces(const std::filesystem::path& path, std::size_t piece,
                 const std::function<void(std::string_view)>& consume);

}  // namespace fh::platform
