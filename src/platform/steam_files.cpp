#include "platform/steam_files.h"

namespace fh::platform {

ReadResult<std::string> read_steam_file(const std::filesystem::path& file) {
    return read_text_file(file, {.max_bytes = steam_file_max_bytes});
}

}  // namespace fh::platform
