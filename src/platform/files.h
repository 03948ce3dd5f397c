#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace fh {

// A path named by UTF-8 text, and a path's name as UTF-8 text (malformed parts replaced), the
// same on every system: on Windows the standard library would take a narrow string in the
// system's code page.
std::filesystem::path utf8_path(std::string_view text);
std::string path_utf8(const std::filesystem::path& path);

// Whether the last part of a path may be a symbolic link. Names that others wrote (crash
// evidence) are refused as links, so what is read is the file in that folder, not whatever
// a link points at.
enum class Links { follow, refuse };

// How a file is read whole: at most `max_bytes` of it, and whether its name may be a link.
struct ReadOptions {
    std::size_t max_bytes = std::numeric_limits<std::size_t>::max();
    Links links = Links::follow;
};

// Why a file was not read: it holds more than the reader takes (it is then not read at all),
// or it could not be read, `text` being the system's description of why.
struct ReadFailure {
    bool too_large = false;
    std::string text;
};

template <class T>
using ReadResult = std::expected<T, ReadFailure>;

inline constexpr const char* not_regular_text = "Not a regular file.";

// The two ways `read_file` fails, the same for every system's reader: a file that could not be
// read (the system's description of why), or one holding more than `max_bytes`.
std::unexpected<ReadFailure> unreadable(std::string text);
std::unexpected<ReadFailure> too_large(std::size_t max_bytes);

// A whole file's bytes. Only a regular file is read, and opening never waits: a FIFO, a
// device or a folder fails with `not_regular_text`, and what is checked is what was opened.
ReadResult<std::string> read_file(const std::filesystem::path& path, ReadOptions options = {});

// A whole file as UTF-8 text, read as above; bytes that are not valid UTF-8 fail too.
ReadResult<std::string> read_text_file(const std::filesystem::path& path, ReadOptions options = {});

// Who may read a file written: anyone the user's umask lets, or only its owner (keys).
enum class FileAccess { usual, owner_only };

// Replaces a file as a whole: the bytes go to a temporary file beside it, reach the disk,
// and are then renamed over the target, so a crash leaves the old file or the new one,
// never half of either. Fails with the system error text.
Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                               FileAccess access = FileAccess::usual);

// Appends the bytes in one write to a file opened for appending (created when missing), so
// entries of two processes never interleave. Like reading, opening never waits and only a
// regular file is written (else `not_regular_text`); a name that is a link (on Windows any
// reparse point) is refused as crash evidence is, so nothing is written where it points and
// a dangling one makes no file there. Fails with the system error text.
Result<void> append_file(const std::filesystem::path& path, std::string_view bytes);

// Whether the name itself is a link: a symbolic link, on Windows also a junction or any other
// reparse point. A missing name, or one that cannot be looked at, is none.
bool is_link(const std::filesystem::path& path);

// What a folder's entry is by itself: a link (on Windows any reparse point) is a link, whatever
// it names.
enum class EntryKind { file, folder, link, other };

struct FolderEntry {
    std::filesystem::path name;  // the entry's own name, without the folder
    EntryKind kind = EntryKind::other;
};

// The entries of a folder in no particular order, without "." and ".."; nothing when it cannot
// be listed. These and the calls below take any path length (on Windows past MAX_PATH too).
std::optional<std::vector<FolderEntry>> list_folder(const std::filesystem::path& folder);

// Deletes a file, or a link itself; false when nothing was deleted.
bool remove_file(const std::filesystem::path& file);

// What the name itself is, not following a link; nothing when it cannot be looked at.
std::optional<EntryKind> entry_kind(const std::filesystem::path& path);

// A file's size in bytes, and its last write time in whole seconds since 1970 (0 before it);
// nothing when the file cannot be looked at.
std::optional<std::uint64_t> file_size(const std::filesystem::path& file);
std::optional<std::uint64_t> last_write_seconds(const std::filesystem::path& file);

// Whether two names lead to one and the same file, told by the file's identity (on Windows
// its volume and file index, elsewhere its device and inode), not by the names: a hard link,
// a symbolic link or another letter case is still the same file. A name that cannot be
// opened is no file, so it is the same as nothing.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// Creates a folder and its missing parents; fails with the system error text.
Result<void> create_folders(const std::filesystem::path& folder);

}  // namespace fh
