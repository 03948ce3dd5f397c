#include "web/proxy.h"

#include <curl/curl.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <memory>

#include "core/text.h"
#include "platform/platform.h"

namespace fh::web {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

std::string_view unbracketed(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

std::optional<std::string> set_variable(const Variables& variables, const char* name) {
    auto value = variables(name);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ipv4(std::string_view text) {
    std::uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        unsigned value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end == text.data() || value > 255) return std::nullopt;
        address = address << 8 | value;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        if (part < 3) {
            if (text.empty() || text.front() != '.') return std::nullopt;
            text.remove_prefix(1);
        }
    }
    if (!text.empty()) return std::nullopt;
    return address;
}

bool host_matches(std::string_view pattern, std::string_view host) {
    if (auto slash = pattern.find('/'); slash != std::string_view::npos) {
        auto network = ipv4(pattern.substr(0, slash));
        auto address = ipv4(host);
        unsigned bits = 33;
        auto bits_text = pattern.substr(slash + 1);
        std::from_chars(bits_text.data(), bits_text.data() + bits_text.size(), bits);
        if (!network || !address || bits > 32) return false;
        std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
        return (*network & mask) == (*address & mask);
    }
    while (pattern.starts_with('.'))
        pattern.remove_prefix(1);
    if (host.ends_with('.')) host.remove_suffix(1);
    if (pattern.empty()) return false;
    if (equal_ignoring_ascii_case(pattern, host)) return true;
    return host.size() > pattern.size() && host[host.size() - pattern.size() - 1] == '.' &&
           equal_ignoring_ascii_case(host.substr(host.size() - pattern.size()), pattern);
}

bool entry_matches(std::string_view entry, const platform::ProxyTarget& target) {
    if (entry == "*") return true;
    std::optional<std::string_view> port;
    if (entry.starts_with('[')) {
        auto close = entry.find(']');
        if (close == std::string_view::npos) return false;
        if (entry.substr(close + 1).starts_with(':')) port = entry.substr(close + 2);
        entry = entry.substr(1, close - 1);
    } else if (auto colon = entry.rfind(':');
               colon != std::string_view::npos && entry.find(':') == colon) {
        port = entry.substr(colon + 1);
        entry = entry.substr(0, colon);
    }
    if (port && *port != std::to_string(target.port)) return false;
    return host_matches(entry, target.host);
}

}  // namespace

std::optional<platform::ProxyTarget> proxy_target(std::string_view url) {
    Url parsed(curl_url());
    if (!parsed ||
        curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    auto scheme = url_part(parsed.get(), CURLUPART_SCHEME);
    auto host = url_part(parsed.get(), CURLUPART_HOST);
    auto port = url_part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port || (*scheme != "http" && *scheme != "https")) return std::nullopt;
    return platform::ProxyTarget{.url = std::string(url),
                                 .scheme = *scheme,
                                 .host = ascii_lower(unbracketed(*host)),
                                 .port = std::atoi(port->c_str())};
}

std::optional<std::string> environment_proxy(const platform::ProxyTarget& target,
                                             const Variables& variables) {
    static constexpr std::array proxy_variables = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                                   "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};
    bool any = false;
    for (const char* name : proxy_variables)
        any = any || set_variable(variables, name).has_value();
    if (!any) return std::nullopt;

    bool https = target.scheme == "https";
    auto proxy = set_variable(variables, https ? "https_proxy" : "http_proxy");
    if (!proxy) proxy = set_variable(variables, https ? "HTTPS_PROXY" : "HTTP_PROXY");
    if (!proxy) proxy = set_variable(variables, "all_proxy");
    if (!proxy) proxy = set_variable(variables, "ALL_PROXY");
    if (!proxy) return "";
    auto no_proxy = set_variable(variables, "no_proxy");
    if (!no_proxy) no_proxy = set_variable(variables, "NO_PROXY");
    if (no_proxy && no_proxy_matches(*no_proxy, target)) return "";
    return proxy;
}

bool no_proxy_matches(std::string_view list, const platform::ProxyTarget& target) {
    std::size_t start = 0;
    for (std::size_t at = 0; at <= list.size(); ++at) {
        bool apart = at == list.size() || list[at] == ',' || list[at] == ' ' || list[at] == '\t';
        if (!apart) continue;
        if (at > start && entry_matches(list.substr(start, at - start), target)) return true;
        start = at + 1;
    }
    return false;
}

std::string proxy_for(std::string_view url) {
    auto target = proxy_target(url);
    if (!target) return "";
    if (auto chosen = environment_proxy(*target, platform::env)) return *chosen;
    return platform::system_proxy(*target).value_or("");
}

std::string proxy_address(std::string_view proxy) {
    std::string text(proxy);
    if (text.find("://") == std::string::npos) text = "http://" + text;
    Url parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(),
                                CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::string(
            proxy.substr(proxy.rfind('@') == std::string_view::npos ? 0 : proxy.rfind('@') + 1));
    auto host = url_part(parsed.get(), CURLUPART_HOST).value_or("");
    auto port = url_part(parsed.get(), CURLUPART_PORT);
    if (!port) {
        // libcurl's own default for a proxy that names no port.
        auto scheme = url_part(parsed.get(), CURLUPART_SCHEME).value_or("http");
        port = scheme == "https" ? "443" : "1080";
    }
    return host + ":" + *port;
}

bool proxy_has_login(std::string_view proxy) {
    std::string text(proxy);
    if (text.find("://") == std::string::npos) text = "http://" + text;
    Url parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(),
                                CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return false;
    return url_part(parsed.get(), CURLUPART_USER).has_value();
}

}  // namespace fh::web
