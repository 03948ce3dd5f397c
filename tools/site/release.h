#pragma once

namespace fh::site {

// The client package release the stand-in site publishes, and the game version it needs.
inline constexpr const char* release_version = "1.4.2";
inline constexpr const char* release_game_version = "1.53";

}  // namespace fh::site
