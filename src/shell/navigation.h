#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fh::shell {

// The request path of a URI on the launcher's own origin ("/index.html"; "/" for the origin
// alone), or nothing for any other origin. The origin is given in lower case and matched
// without regard to case; query and fragment are dropped; percent escapes are decoded.
std::optional<std::string> own_path(std::string_view uri, std::string_view origin);

// Whether the web view may show a URI: only the launcher's own pages, in the window and in
// any frame. Everything else the page links to goes through openUrl.
bool may_show(std::string_view uri, std::string_view origin);

}  // namespace fh::shell
