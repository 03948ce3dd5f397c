#include "platform/system_proxy.h"

#include <vector>

#include "core/text.h"

namespace fh::platform {

namespace {

std::vector<std::string_view> entries(std::string_view list) {
    std::vector<std::string_view> found;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= list.size(); ++at) {
        bool apart = at == list.size() || list[at] == ';' || list[at] == ' ' || list[at] == '\t' ||
                     list[at] == '\r' || list[at] == '\n';
        if (!apart) continue;
        if (at > start) found.push_back(list.substr(start, at - start));
        start = at + 1;
    }
    return found;
}

// '*' stands for any run of characters; letters match whatever their case.
bool glob_matches(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && ascii_lower(pattern[p]) == ascii_lower(text[t])) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool is_loopback(std::string_view host) {
    return equal_ignoring_ascii_case(host, "localhost") ||
           equal_ignoring_ascii_case(host, "loopback") || host.starts_with("127.") || host == "::1";
}

// One entry of the bypass list: "<local>" (names without a dot), or a host pattern with an
// optional scheme before it and an optional port after it.
bool bypass_matches(std::string_view entry, const ProxyTarget& target) {
    if (equal_ignoring_ascii_case(entry, "<local>"))
        return target.host.find('.') == std::string::npos &&
               target.host.find(':') == std::string::npos;
    if (auto scheme_end = entry.find("://"); scheme_end != std::string_view::npos) {
        if (!equal_ignoring_ascii_case(entry.substr(0, scheme_end), target.scheme)) return false;
        entry.remove_prefix(scheme_end + 3);
    }
    std::string host =
        target.host.find(':') != std::string::npos ? "[" + target.host + "]" : target.host;
    // A port is the digits after the last colon outside brackets.
    auto colon = entry.rfind(':');
    bool has_port = colon != std::string_view::npos &&
                    entry.find(']', colon) == std::string_view::npos &&
                    (entry.front() == '[' || entry.find(':') == colon);
    if (has_port) {
        return glob_matches(entry.substr(0, colon), host) &&
               glob_matches(entry.substr(colon + 1), std::to_string(target.port));
    }
    return glob_matches(entry, host) || glob_matches(entry, target.host);
}

bool bypassed(std::string_view list, const ProxyTarget& target) {
    bool loopback_bypassed = true;
    for (auto entry : entries(list)) {
        if (equal_ignoring_ascii_case(entry, "<-loopback>")) loopback_bypassed = false;
    }
    if (loopback_bypassed && is_loopback(target.host)) return true;
    for (auto entry : entries(list)) {
        if (bypass_matches(entry, target)) return true;
    }
    return false;
}

std::string as_url(std::string_view proxy, std::string_view scheme = "http") {
    if (proxy.find("://") != std::string_view::npos) return std::string(proxy);
    return std::string(scheme) + "://" + std::string(proxy);
}

// The manual proxy for the scheme: "scheme=host:port" entries, else one for every scheme, else
// a SOCKS server.
std::optional<std::string> manual_proxy(std::string_view list, std::string_view scheme) {
    std::optional<std::string> any, socks;
    for (auto entry : entries(list)) {
        auto equals = entry.find('=');
        if (equals == std::string_view::npos) {
            if (!any) any = as_url(entry);
            continue;
        }
        auto kind = entry.substr(0, equals);
        auto value = entry.substr(equals + 1);
        if (value.empty()) continue;
        if (equal_ignoring_ascii_case(kind, scheme)) return as_url(value);
        if (equal_ignoring_ascii_case(kind, "socks") && !socks) socks = as_url(value, "socks4");
    }
    if (any) return any;
    return socks;
}

}  // namespace

std::optional<std::string> proxy_from_settings(const ProxyTarget& target,
                                               const ProxySettings& settings,
                                               const AutoProxy& auto_proxy) {
    if ((settings.auto_detect || !settings.auto_config_url.empty()) && auto_proxy) {
        if (auto found = auto_proxy(target)) {
            auto list = entries(*found);
            if (list.empty() || equal_ignoring_ascii_case(list.front(), "DIRECT")) return "";
            return as_url(list.front());
        }
    }
    if (settings.proxy.empty()) return std::nullopt;
    auto proxy = manual_proxy(settings.proxy, target.scheme);
    if (!proxy || bypassed(settings.bypass, target)) return "";
    return proxy;
}

}  // namespace fh::platform
