#pragma once

// The outside game the launcher serves: Euro Truck Simulator 2.
namespace fh::ets2 {

inline constexpr const char* game_id = "ets2";
// Steam's application id; only ever used inside a file name.
inline constexpr const char* steam_app_id = "227300";
// Inside the game folder, as one relative piece (Windows accepts its forward slashes).
inline constexpr const char* executable_path = "bin/win_x64/eurotrucks2.exe";
inline constexpr const char* executable_name = "eurotrucks2.exe";

}  // namespace fh::ets2
