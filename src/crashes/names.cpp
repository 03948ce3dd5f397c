#include "crashes/names.h"

#include <fmt/format.h>

#include <limits>

namespace fh::crashes {

std::optional<std::uint64_t> read_decimal(std::string_view text, std::uint64_t max) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::uint64_t> session_number(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(json_ending)) return std::nullopt;
    if (name.size() < prefix.size() + json_ending.size()) return std::nullopt;
    auto middle = name.substr(prefix.size(), name.size() - prefix.size() - json_ending.size());
    return read_decimal(middle.substr(0, middle.find('-')),
                        std::numeric_limits<std::uint64_t>::max());
}

std::optional<std::string> session_marker(std::string_view name) {
    if (name.ends_with(json_ending)) name.remove_suffix(json_ending.size());
    auto dash = name.rfind('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto pid = read_decimal(name.substr(dash + 1), std::numeric_limits<std::uint32_t>::max());
    if (!pid) return std::nullopt;
    return fmt::format("-{}-", *pid);
}

std::optional<std::string> dump_kind(std::string_view name) {
    if (name.ends_with(client_package::game_crash_dump_ending)) return "game-crash";
    if (name.ends_with(client_package::stopped_dump_ending)) return "stopped";
    if (name.ends_with(client_package::crash_dump_ending)) return "crash";
    return std::nullopt;
}

bool is_plain_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace fh::crashes
