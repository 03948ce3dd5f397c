// The names of the crashes folder (crashes/names.h). The first eight bytes are the largest
// number read_decimal may give, the rest is the name.
#include <charconv>
#include <cstring>
#include <limits>

#include "crashes/names.h"
#include "harness.h"

namespace {

using fh::fuzz::check;

// What read_decimal must give: "+" at most once in front, then only digits, within `max`.
std::optional<std::uint64_t> expected_decimal(std::string_view text, std::uint64_t max) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = fh::fuzz::bytes(data, size);
    std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    if (input.size() >= sizeof max) {
        std::memcpy(&max, input.data(), sizeof max);
        input.remove_prefix(sizeof max);
    }
    for (auto limit : {max, max % 10, max % 100000, std::uint64_t{UINT32_MAX}}) {
        auto read = fh::crashes::read_decimal(input, limit);
        check(!read || *read <= limit, "read_decimal never exceeds its largest number");
        check(read == expected_decimal(input, limit), "read_decimal reads exactly the decimals");
    }

    for (auto prefix : {fh::crashes::session_prefix, fh::crashes::report_prefix}) {
        if (fh::crashes::session_number(input, prefix)) {
            check(input.starts_with(prefix) && input.ends_with(fh::crashes::json_ending),
                  "only a session or report name has a session number");
        }
    }
    if (auto marker = fh::crashes::session_marker(input)) {
        auto digits = std::string_view(*marker).substr(1, marker->size() - 2);
        check(marker->size() >= 3 && marker->front() == '-' && marker->back() == '-' &&
                  expected_decimal(digits, UINT32_MAX).has_value(),
              "a session marker is a 32-bit process id between dashes");
    }
    if (fh::crashes::dump_kind(input)) check(input.ends_with(".dmp"), "only dumps have a kind");
    if (fh::crashes::is_plain_name(input)) {
        const std::filesystem::path folder = "crashes";
        auto file = folder / std::string(input);
        check(file.parent_path() == folder && file.filename() == std::string(input) &&
                  file.lexically_normal() == file,
              "a plain name stays directly inside its folder");
    }
    return 0;
}
