#pragma once

#include <expected>
#include <string>

namespace fh {

// Every operation ends in a value or in the one text the player (or the page) sees.
template <class T>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> fail(std::string text) {
    return std::unexpected(std::move(text));
}

}  // namespace fh
