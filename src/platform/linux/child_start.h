#pragma once

#include <string>
#include <vector>

namespace fh::platform {

// What every program the launcher starts is handed. Both point into their arguments or the
// environment, end in a null pointer and are valid until those change.

// The program's name followed by its arguments.
std::vector<char*> argument_vector(const char* program, const std::vector<std::string>& args);

// The launcher's own environment without the variables set_own_environment added.
std::vector<char*> child_environment();

}  // namespace fh::platform
