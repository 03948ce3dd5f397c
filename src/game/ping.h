#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fh {

// The round trip to a host in whole milliseconds, by one ICMP echo to its first IPv4 address
// with a one-second limit; nothing when no time could be measured. Blocks for up to a second.
std::optional<std::int64_t> ping(const std::string& host);

}  // namespace fh
