#include "steam/files.h"

#include <string_view>

namespace fh::platform {

ReadResult<std::string> read_steam_file(const std::filesystem::path& file) {
    auto bytes = read_file(file, {.max_bytes = steam_file_max_bytes});
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (bytes && bytes->starts_with(byte_order_mark)) bytes->erase(0, byte_order_mark.size());
    return bytes;
}

}  // namespace fh::platform
