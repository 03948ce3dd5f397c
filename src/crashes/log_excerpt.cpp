#include "crashes/log_excerpt.h"

#include <algorithm>
#include <cstdint>

#include "core/text.h"
#include "platform/file_stream.h"
#include "platform/platform.h"

namespace fh::crashes {

namespace {

// The last `limit` bytes of the file and whether there was more before them.
struct Tail {
    std::string bytes;
    bool cut = false;
};

// Only the log itself is read, never what a link in its place points at.
std::optional<Tail> read_tail(const std::filesystem::path& file, std::size_t limit) {
    auto reader = platform::FileReader::open(file, Links::refuse);
    if (!reader) return std::nullopt;
    auto start = reader->size() - std::min<std::uint64_t>(reader->size(), limit);
    auto bytes = reader->read_at(start, static_cast<std::size_t>(reader->size() - start));
    if (!bytes) return std::nullopt;
    return Tail{std::move(*bytes), start > 0};
}

void mask(std::string& text, const std::optional<std::string>& raw, std::size_t longer_than,
          std::string_view placeholder) {
    if (!raw) return;
    auto value = utf8_lossy(*raw);
    if (value.size() <= longer_than) return;
    replace_all_ignoring_ascii_case(text, value, placeholder);
    std::replace(value.begin(), value.end(), '\\', '/');
    replace_all_ignoring_ascii_case(text, value, placeholder);
}

}  // namespace

std::string mask_identity(std::string text) {
    mask(text, platform::user_profile(), 3, "%USERPROFILE%");
    mask(text, platform::user_name(), 2, "%USERNAME%");
    return text;
}

std::optional<std::string> log_excerpt(const std::filesystem::path& log) {
    auto tail = read_tail(log, excerpt_bytes);
    if (!tail) return std::nullopt;
    auto text = utf8_lossy(tail->bytes);
    if (tail->cut) {
        if (auto line_feed = text.find('\n'); line_feed != std::string::npos)
            text.erase(0, line_feed + 1);
    }
    if (text.empty()) return std::nullopt;
    return mask_identity(std::move(text));
}

}  // namespace fh::crashes
