// The system's side of these functions is in the platform folders; this is what is the same
// everywhere.
#include "platform/files.h"

#include <fmt/format.h>

#include "core/text.h"

namespace fh {

std::filesystem::path utf8_path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string path_utf8(const std::filesystem::path& path) {
    auto text = path.u8string();
    return utf8_lossy(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

std::unexpected<ReadFailure> unreadable(std::string text) {
    return std::unexpected(ReadFailure{false, std::move(text)});
}

std::unexpected<ReadFailure> too_large(std::size_t max_bytes) {
    return std::unexpected(
        ReadFailure{true, fmt::format("The file holds more than {} bytes.", max_bytes)});
}

ReadResult<std::string> read_text_file(const std::filesystem::path& path, ReadOptions options) {
    auto text = read_file(path, options);
    if (text && !is_valid_utf8(*text)) return unreadable("Not UTF-8 text.");
    return text;
}

}  // namespace fh
