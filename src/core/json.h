#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace fh {

// Real documents nest a few levels; writing a value out recurses once a level, so a text
// nested deeper than this is not read (100,000 levels, 200 kB, overflowed the stack).
inline constexpr int max_json_depth = 128;

// The JSON text as a value (Json is nlohmann::json or nlohmann::ordered_json), or nothing
// when it does not parse or nests deeper than max_json_depth. A level past the limit is not
// even built: the parse only goes on to the end of the text.
template <class Json>
std::optional<Json> parse_json(std::string_view text) {
    using Event = typename Json::parse_event_t;
    bool too_deep = false;
    auto limit = [&](int depth, Event event, const Json&) {
        if ((event == Event::object_start || event == Event::array_start) &&
            depth >= max_json_depth) {
            too_deep = true;
        }
        return !too_deep;
    };
    auto value = Json::parse(text, limit, false);
    if (value.is_discarded() || too_deep) return std::nullopt;
    return value;
}

}  // namespace fh
