#pragma once

#include <vector>

namespace fh::platform {

// The environment for a program the launcher starts: its own environment without the
// variables set_own_environment added, ending in a null pointer. Valid until the environment
// next changes.
std::vector<char*> child_environment();

}  // namespace fh::platform
