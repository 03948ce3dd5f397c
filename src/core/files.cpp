// The system's side of these functions is in the platform folders; this is what is the same
// everywhere.
#include "core/files.h"

#include "core/text.h"

namespace fh {

ReadResult<std::string> read_text_file(const std::filesystem::path& path, ReadOptions options) {
    auto text = read_file(path, options);
    if (text && !is_valid_utf8(*text))
        return std::unexpected(ReadFailure{false, "Not UTF-8 text."});
    return text;
}

}  // namespace fh
