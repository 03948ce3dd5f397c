#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace fh {

// The files the launcher parses nest a few levels. Parsing text nested far deeper costs
// memory out of all proportion to its size (a MiB of "[" takes some 80 MB), so such text is
// taken as text that does not parse.
inline constexpr std::size_t max_json_depth = 64;

// The JSON value of a file's text; discarded (`is_discarded()`) when the text does not parse
// or nests arrays and objects deeper than `max_json_depth`.
nlohmann::json parse_json_text(std::string_view text);

}  // namespace fh
