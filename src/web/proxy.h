#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system_proxy.h"

// Which proxy, if any, a request goes through: the standard environment variables first, then
// the system's own settings (platform/system_proxy.h).
namespace fh::web {

// An environment variable's value, or nothing when it is unset.
using Variables = std::function<std::optional<std::string>(const char* name)>;

// The scheme, host and port of an http or https URL; nothing for any other.
std::optional<platform::ProxyTarget> proxy_target(std::string_view url);

// What the variables say: nothing when none of http_proxy, https_proxy and all_proxy is set
// (in either letter case), else the proxy for the target's scheme (lower case first, then
// upper, then all_proxy), or "" when there is none for it or NO_PROXY names the target.
std::optional<std::string> environment_proxy(const platform::ProxyTarget& target,
                                             const Variables& variables);

// Whether a NO_PROXY list (entries apart by commas or white space) names the target: "*",
// a host and the names under it, an IPv4 address or network ("10.0.0.0/8"), each with an
// optional ":port" that then must match too.
bool no_proxy_matches(std::string_view list, const platform::ProxyTarget& target);

// The proxy a request for `url` goes through, "" for none, from this process's environment
// and the system's settings.
std::string proxy_for(std::string_view url);

// The proxy's "host:port" (libcurl's default port when it names none), never its login.
std::string proxy_address(std::string_view proxy);

// Whether the proxy URL names a user.
bool proxy_has_login(std::string_view proxy);

}  // namespace fh::web
