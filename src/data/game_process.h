#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fh {

// The process id of a running eurotrucks2.exe, or nothing.
std::optional<std::uint32_t> find_game_process();

// "none", "ets2" (the game without the multiplayer client, or its modules could not be
// listed) or "fernhaulers" (the client is loaded).
std::string game_state();

}  // namespace fh
