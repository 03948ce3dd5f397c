#include "images.h"

#include <fmt/format.h>

#include "platform/sha256.h"
#include "site.h"

namespace fh::site {

namespace {

struct Palette {
    int hue;
    int shift;
};

// Colours that stay the same for a name, so a picture looks the same on every load.
Palette palette_for(std::string_view name) {
    std::string digest = sha256_hex(name);
    int a = std::stoi(digest.substr(0, 4), nullptr, 16);
    int b = std::stoi(digest.substr(4, 4), nullptr, 16);
    return {a % 360, 20 + b % 40};
}

// A dusk road through hills: the backdrop of posts, events and banners.
std::string landscape(std::string_view name, int width, int height) {
    auto [hue, shift] = palette_for(name);
    int far = height * 55 / 100;
    int near = height * 70 / 100;
    return fmt::format(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="hsl({h1},45%,22%)"/><stop offset="1" stop-color="hsl({h2},60%,62%)"/>
</linearGradient></defs>
<rect width="{w}" height="{h}" fill="url(#sky)"/>
<circle cx="{sx}" cy="{sy}" r="{sr}" fill="hsl({h2},80%,82%)" opacity="0.8"/>
<path d="M0 {far} Q {q1} {far2} {half} {far} T {w} {far} V {h} H 0 Z" fill="hsl({h3},30%,24%)"/>
<path d="M0 {near} Q {q2} {near2} {w} {near} V {h} H 0 Z" fill="hsl({h3},35%,14%)"/>
<path d="M{r1} {h} L {r2} {near} L {r3} {near} L {r4} {h} Z" fill="#2b2d31"/>
<path d="M{m1} {h} L {m2} {near}" stroke="#e8e2c8" stroke-width="3" stroke-dasharray="14 12"/>
</svg>
)svg",
        fmt::arg("w", width), fmt::arg("h", height), fmt::arg("h1", hue),
        fmt::arg("h2", (hue + shift) % 360), fmt::arg("h3", (hue + 120) % 360),
        fmt::arg("sx", width * 7 / 10), fmt::arg("sy", height * 3 / 10), fmt::arg("sr", height / 9),
        fmt::arg("far", far), fmt::arg("far2", far - height / 6), fmt::arg("q1", width / 4),
        fmt::arg("half", width / 2), fmt::arg("near", near), fmt::arg("near2", near - height / 10),
        fmt::arg("q2", width * 6 / 10), fmt::arg("r1", width * 30 / 100),
        fmt::arg("r2", width * 49 / 100), fmt::arg("r3", width * 51 / 100),
        fmt::arg("r4", width * 70 / 100), fmt::arg("m1", width / 2), fmt::arg("m2", width / 2));
}

// A round or square badge with a few letters: avatars and company logos.
std::string badge(std::string_view name, std::string_view letters, bool round) {
    auto [hue, shift] = palette_for(name);
    return fmt::format(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<rect width="256" height="256" rx="{rx}" fill="hsl({h1},50%,34%)"/>
<rect x="16" y="16" width="224" height="224" rx="{rx2}" fill="none" stroke="hsl({h2},70%,70%)" stroke-width="6"/>
<text x="128" y="150" text-anchor="middle" font-family="sans-serif" font-weight="700" font-size="{size}" fill="#f4f1e8">{letters}</text>
</svg>
)svg",
        fmt::arg("rx", round ? 128 : 36), fmt::arg("rx2", round ? 112 : 26), fmt::arg("h1", hue),
        fmt::arg("h2", (hue + shift) % 360), fmt::arg("size", letters.size() > 2 ? 76 : 96),
        fmt::arg("letters", letters));
}

Reply picture(const Received& request) {
    std::string_view name = request.path;
    name.remove_prefix(std::string_view("/img/").size());
    if (!name.ends_with(".svg") || name.size() <= 4 || name.find('/') != std::string_view::npos) {
        return Reply::text(404, "no such picture");
    }
    name.remove_suffix(4);
    std::string svg;
    if (name == "avatar-deniz") {
        svg = badge(name, "DA", true);
    } else if (name == "company-afl-logo") {
        svg = badge(name, "AFL", false);
    } else if (name.ends_with("-banner")) {
        svg = landscape(name, 1200, 300);
    } else {
        svg = landscape(name, 800, 450);
    }
    Reply reply = Reply::text(200, std::move(svg), "image/svg+xml");
    reply.headers.emplace_back("Cache-Control", "public, max-age=3600");
    return reply;
}

}  // namespace

void add_image_routes(Site& site) {
    site.route("GET", "/img/*", picture);
}

}  // namespace fh::site
