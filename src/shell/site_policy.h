#pragma once

#include <span>
#include <string>
#include <string_view>

namespace fh::shell {

inline constexpr const char* url_refused = "Only pages of the web site can be opened.";

// Whether the launcher may open this URL in the system browser: https, no user name or
// password, the site's port, and a host that is the site's host or a subdomain of it.
// Both URLs are parsed; no part is compared as a prefix of the text. Besides the site, exactly
// the https links the build names (the community's Discord invite) and nothing under them.
bool may_open_url(std::string_view url, std::string_view site_url,
                  std::span<const std::string> named_links = {});

// The host of the site's URL in lower case, or empty when it cannot be parsed.
std::string site_host(std::string_view site_url);

// The content security policy sent with the page: images from the site and its https
// subdomains, everything else from the launcher itself (the bridge needs no origin of its own).
std::string host_content_policy(std::string_view site_url);

}  // namespace fh::shell
