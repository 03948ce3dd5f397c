#pragma once

#include <string_view>

#include "core/result.h"

namespace fh::platform {

// Writes all of the bytes to the descriptor, resuming after interruptions and short writes;
// fails with the system error text.
Result<void> write_all(int fd, std::string_view bytes);

}  // namespace fh::platform
