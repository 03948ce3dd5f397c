#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fh::platform {

// What every program the launcher starts is handed. Both point into their arguments or the
// environment, end in a null pointer and are valid until those change.

// The program's name followed by its arguments.
std::vector<char*> argument_vector(const char* program, const std::vector<std::string>& args);

// Variables set for one child, in place of any the launcher has of the same name.
using ChildVariables = std::vector<std::pair<std::string, std::string>>;

// The launcher's own environment without the variables set_own_environment added.
std::vector<char*> child_environment();
// The same with `extra` set; `storage` holds their text and must outlive the result.
std::vector<char*> child_environment(const ChildVariables& extra,
                                     std::vector<std::string>& storage);

}  // namespace fh::platform
