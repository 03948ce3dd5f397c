#pragma once

#include <filesystem>
#include <string>

namespace fh::platform {

// A path as this system writes it for the player, as UTF-8 text (characters that cannot be
// shown replaced by U+FFFD): on Linux as the file system names it, on Windows in its own
// backslash form.
std::string path_text(const std::filesystem::path& path);

}  // namespace fh::platform
