#pragma once

#include <cstdint>

namespace fh::platform {

// Waits, without a time limit and without polling, until the process with this id has
// ended. False at once when the process cannot be opened for waiting (it is gone already, or
// not ours to see).
bool wait_for_exit(std::uint32_t pid);

}  // namespace fh::platform
