#pragma once

#include <functional>
#include <optional>
#include <string>

namespace fh::test {

// What a network namespace made for a test holds besides its loopback, which stays down.
enum class Link {
    none,    // nothing: every address outside is unroutable
    silent,  // a link to `silent_peer`'s network that swallows every packet and answers none
};

inline constexpr const char* silent_peer = "10.200.0.2";

// Runs `body` on a thread of its own that has left for a network namespace made for it; the
// namespace ends with the thread, and nothing sent there reaches this machine's network.
// Nothing when `body` ran, else why the namespace could not be made (it needs root and, for
// the silent link, the tun device), and then `body` did not run.
std::optional<std::string> in_network_namespace(Link link, const std::function<void()>& body);

}  // namespace fh::test
