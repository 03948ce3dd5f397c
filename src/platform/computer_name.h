#pragma once

#include <optional>
#include <string>

namespace fh::platform {

// The computer's name as raw bytes: COMPUTERNAME when it is set, else the host name; nothing
// when neither can be had.
std::optional<std::string> computer_name();

}  // namespace fh::platform
