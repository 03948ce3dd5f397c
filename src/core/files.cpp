// The system's side of these functions is in the platform folders; this is what is the same
// everywhere.
#include "core/files.h"

#include "core/text.h"

namespace fh {

std::filesystem::path utf8_path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string path_utf8(const std::filesystem::path& path) {
    auto text = path.u8string();
    return utf8_lossy(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
    auto text = read_file(path);
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    return std::move(*text);
}

}  // namespace fh
