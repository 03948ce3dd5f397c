// The main script's size as it would travel: Brotli at its best quality.
#include <brotli/encode.h>
#include <fmt/format.h>

#include <regex>

#include "figures.h"
#include "shell/assets.h"

namespace fh::bench {

namespace {

Result<std::string> main_script() {
    const auto* page = shell::find_asset("/index.html");
    if (page == nullptr) return fail("the asset table has no page");
    auto html = shell::unpack(*page);
    if (!html) return fail(html.error());
    std::smatch found;
    static const std::regex module(R"(<script[^>]*type="module"[^>]*src="([^"]+\.js)\")");
    if (!std::regex_search(*html, found, module)) return fail("the page names no module script");
    const auto* script = shell::find_asset(found[1].str());
    if (script == nullptr) return fail("the asset table lacks " + found[1].str());
    return shell::unpack(*script);
}

}  // namespace

void script_size_figure(const Bench&, std::vector<Figure>& figures) {
    std::string name = "main script size (Brotli, quality 11)";
    std::string goal = "≤ 150 KB";
    auto script = main_script();
    if (!script) {
        figures.push_back(failed_figure(name, goal, script.error()));
        print(figures.back());
        return;
    }
    std::string compressed(BrotliEncoderMaxCompressedSize(script->size()), '\0');
    std::size_t size = compressed.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                               script->size(), reinterpret_cast<const uint8_t*>(script->data()),
                               &size, reinterpret_cast<uint8_t*>(compressed.data()))) {
        figures.push_back(failed_figure(name, goal, "Brotli failed"));
        print(figures.back());
        return;
    }
    auto bytes = static_cast<double>(size);
    figures.push_back({.name = name,
                       .launcher = bytes_text(bytes),
                       .anchor = "—",
                       .goal = goal,
                       .met = goal_met(Goal::value_at_most, 150e3, bytes, std::nullopt),
                       .note = fmt::format("{:.1f} KB before compression",
                                           static_cast<double>(script->size()) / 1e3)});
    print(figures.back());
}

}  // namespace fh::bench
