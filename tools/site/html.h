#pragma once

#include <string>
#include <string_view>

namespace fh::site {

// Text made safe to place inside HTML elements and quoted attributes.
std::string html_escape(std::string_view text);

// A whole page in the site's look around `content` (HTML).
std::string html_page(std::string_view title, std::string_view content);

}  // namespace fh::site
