#include "html.h"

#include <fmt/format.h>

namespace fh::site {

std::string html_escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string html_page(std::string_view title, std::string_view content) {
    return fmt::format(
        R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{} · Fernhaulers</title>
<style>
body {{ margin: 0; min-height: 100vh; display: grid; place-items: center;
       background: #0e0e0f; color: #ececec; font: 16px/1.5 system-ui, sans-serif; }}
main {{ max-width: 30rem; padding: 2.5rem; background: #17181a; border-radius: 14px;
       border: 1px solid #2a2c30; }}
h1 {{ margin-top: 0; font-size: 1.6rem; }}
code {{ font-size: 1.1rem; color: #7fd1a8; letter-spacing: .08em; }}
button {{ margin-top: 1rem; padding: .7rem 2rem; font: inherit; font-weight: 600; color: #0e0e0f;
         background: #3fb27f; border: 0; border-radius: 8px; cursor: pointer; }}
.brand {{ color: #3fb27f; font-weight: 700; letter-spacing: .04em; }}
</style></head>
<body><main><div class="brand">FERNHAULERS</div>
{}
</main></body></html>
)",
        html_escape(title), content);
}

}  // namespace fh::site
