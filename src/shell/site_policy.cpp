#include "shell/site_policy.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

#include "core/text.h"

namespace fh::shell {

namespace {

struct Origin {
    std::string scheme;
    std::string host;  // lower case
    std::string port;  // the effective port, also when the URL leaves it out
    bool has_userinfo = false;
};

std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(url, which, &value, flags) != CURLUE_OK) return std::nullopt;
    std::string text(value);
    curl_free(value);
    return text;
}

std::optional<Origin> parse(std::string_view text) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (!url) return std::nullopt;
    if (curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    auto scheme = part(url.get(), CURLUPART_SCHEME);
    auto host = part(url.get(), CURLUPART_HOST);
    auto port = part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    Origin origin{*scheme, *host, *port};
    origin.host = ascii_lower(origin.host);
    origin.has_userinfo = part(url.get(), CURLUPART_USER).has_value() ||
                          part(url.get(), CURLUPART_PASSWORD).has_value();
    return origin;
}

// The host with the port when it is not the scheme's default, as origins are written.
std::string authority(std::string_view site_url) {
    auto site = parse(site_url);
    if (!site) return {};
    std::string text = site->host;
    if (site->port != "443") text += ":" + site->port;
    return text;
}

}  // namespace

std::string site_host(std::string_view site_url) {
    auto site = parse(site_url);
    return site ? site->host : std::string();
}

bool may_open_url(std::string_view url, std::string_view site_url,
                  std::span<const std::string> named_links) {
    auto target = parse(url);
    if (!target || target->scheme != "https" || target->has_userinfo) return false;
    for (const auto& link : named_links) {
        if (url == link) return true;
    }
    auto site = parse(site_url);
    if (!site || target->port != site->port) return false;
    if (target->host == site->host) return true;
    return target->host.size() > site->host.size() + 1 && target->host.ends_with("." + site->host);
}

std::string host_content_policy(std::string_view site_url) {
    std::string site = authority(site_url);
    std::string origin = site.empty() ? "" : " https://" + site;
    std::string subdomains = site.empty() ? "" : " https://*." + site;
    return "default-src 'self'; img-src 'self' data:" + origin + subdomains +
           "; style-src 'self' 'unsafe-inline'; font-src 'self'; connect-src 'self'" + origin;
}

}  // namespace fh::shell
