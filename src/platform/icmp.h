#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace fh::platform {

using Ipv4 = std::array<std::uint8_t, 4>;

// The first IPv4 address the system's resolver gives for a host name or address text, in the
// resolver's order; nothing when it fails or gives IPv6 addresses only.
std::optional<Ipv4> resolve_ipv4(const std::string& host);

// Sends one ICMP echo request with a 32-byte payload and waits at most `limit` for its reply.
// The round trip in whole milliseconds, or nothing when no reply came or no echo could be sent.
std::optional<std::chrono::milliseconds> icmp_echo(const Ipv4& address,
                                                   std::chrono::milliseconds limit);

}  // namespace fh::platform
