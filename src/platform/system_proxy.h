#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The proxy the system's own settings name for a request, for users who set theirs there
// rather than in environment variables (Windows' per-user proxy settings; Linux has none the
// launcher reads).
namespace fh::platform {

// The request the proxy is chosen for: its URL and the parts of it the rules look at.
struct ProxyTarget {
    std::string url{};
    std::string scheme{};  // "http" or "https"
    std::string host{};    // without brackets for IPv6
    int port = 0;
};

// The proxy for `target` from the system's settings: a proxy URL or "host:port", an empty
// text to go direct, or nothing when the system names no proxy.
std::optional<std::string> system_proxy(const ProxyTarget& target);

// Whether a proxy that asks for NTLM or Negotiate gets the signed-in user's own login when the
// proxy URL names no credentials (the system's single sign-on).
bool proxy_login_as_user();

// Windows' per-user proxy settings, as WinHTTP reads them for the current user.
struct ProxySettings {
    bool auto_detect = false;       // "Automatically detect settings" (WPAD)
    std::string auto_config_url{};  // "Use setup script": a PAC file's URL
    std::string proxy{};            // "host:port" or "http=host:port;https=host:port;…"
    std::string bypass{};           // "<local>;*.example.com;10.*", ';' or white space apart
};

// What automatic detection or the setup script answered for the target: a proxy list
// ("host:port;host:port"), an empty text to go direct, or nothing when neither found a
// script (then the manual proxy applies, as Windows does).
using AutoProxy = std::function<std::optional<std::string>(const ProxyTarget&)>;

// The decision over those settings: the automatic answer first when either is on, then the
// manual proxy for the target's scheme unless its bypass list names the host. A proxy URL
// ("http://host:port", "socks4://host:port"), "" for direct, nothing when no proxy is set.
std::optional<std::string> proxy_from_settings(const ProxyTarget& target,
                                               const ProxySettings& settings,
                                               const AutoProxy& auto_proxy);

}  // namespace fh::platform
