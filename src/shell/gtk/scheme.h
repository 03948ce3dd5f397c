#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace fh::shell::gtk {

// The launcher's own origin: the embedded page is served from here.
inline constexpr const char* app_scheme = "fernhaulers";
inline constexpr const char* app_origin = "fernhaulers://app";

// Serves the asset table on the app scheme; the page comes with `content_policy`.
void register_app_scheme(WebKitWebContext* context, std::string content_policy);

}  // namespace fh::shell::gtk
