#include "game/ping.h"

#include "platform/icmp.h"

namespace fh {

std::optional<std::int64_t> ping(const std::string& host) {
    auto address = platform::resolve_ipv4(host);
    if (!address) return std::nullopt;
    auto round_trip = platform::icmp_echo(*address, std::chrono::milliseconds(1000));
    if (!round_trip) return std::nullopt;
    return round_trip->count();
}

}  // namespace fh
