#pragma once

#include <cstdint>
#include <string_view>

namespace fh::platform {

// True when the process runs the program of that file name (letter case ignored): a native
// program by its executable file, a Windows one through Wine by the name the loader gives it.
bool runs_program(std::uint32_t pid, std::string_view name);

}  // namespace fh::platform
