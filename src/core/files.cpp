// The system's side of these functions is in the platform folders; this is what is the same
// everywhere.
#include "core/files.h"

#include "core/text.h"

namespace fh {

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
    auto text = read_file(path);
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    return std::move(*text);
}

}  // namespace fh
