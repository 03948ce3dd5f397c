#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace fh {

// Real documents nest a few levels. Writing a value out recurses once a level (100,000
// levels, 200 kB, overflowed the stack), and parsing deep text costs memory out of all
// proportion to its size (a MiB of "[" took some 80 MB), so a text nested deeper than this
// is not read.
inline constexpr int max_json_depth = 128;

// True when the text's arrays and objects nest at most `limit` levels; brackets inside
// strings are text. Text that is not JSON at all is left to the parser.
bool nests_within(std::string_view text, int limit);

// The JSON text as a value (Json is nlohmann::json or nlohmann::ordered_json), or nothing
// when it does not parse or nests deeper than max_json_depth. The depth is counted before
// anything is built.
template <class Json>
std::optional<Json> parse_json(std::string_view text) {
    if (!nests_within(text, max_json_depth)) return std::nullopt;
    auto value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace fh
