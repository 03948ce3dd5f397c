#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Other processes, observed only. Entries that cannot be read are passed over.
namespace fh::platform {

// True when a process with this id exists and has not ended; 0 is never alive.
bool process_alive(std::uint32_t pid);

// The id of the first running process whose executable file name equals `name` without
// regard to ASCII case, or nothing.
std::optional<std::uint32_t> find_process(std::string_view name);

// The file names of the modules loaded into a process, or nothing when they cannot be listed.
std::optional<std::vector<std::string>> process_modules(std::uint32_t pid);

}  // namespace fh::platform
