#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Valve's KeyValues text, as Steam for Linux writes its registry.vdf and config.vdf:
//   "key" "value"  or  "key" { … }
// with // comments and [$PLATFORM] conditions, which play no part in the values.
namespace fh::platform {

struct KeyValue {
    std::string key;
    std::optional<std::string> text;  // a value, or else a block of children
    std::vector<KeyValue> children;
};

// The whole text as the entries of one root block, any bytes in keys and values. A slip costs
// only the entry it is in (see the reader); nothing when it nests deeper than Steam's files.
std::optional<std::vector<KeyValue>> parse_key_values(std::string_view text);

// The first entry of that name, letter case ignored as Steam ignores it, or nothing.
const KeyValue* find_key(const std::vector<KeyValue>& entries, std::string_view name);

// The entry a path of block names leads to ({"Software", "Valve", "Steam"}), or nothing.
const KeyValue* find_path(const std::vector<KeyValue>& entries,
                          std::initializer_list<std::string_view> names);

}  // namespace fh::platform
