#pragma once

#include <sys/types.h>

#include <filesystem>

namespace fh::test {

// A signed-in Steam for the demo and the end-to-end test, written under `home` as Steam for
// Linux writes it: ~/.steam/registry.vdf naming the install folder, the running client
// `steam_pid` and a signed-in user; a library list with a second library; that library's
// app manifest; and the game folder, whose eurotrucks2.exe carries the game version the stand-in
// site's release needs. Answers the game folder.
std::filesystem::path write_demo_steam(const std::filesystem::path& home, pid_t steam_pid);

}  // namespace fh::test
