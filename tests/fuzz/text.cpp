// The text helpers (core/text.h) on any bytes: the first byte says where the input splits
// into a text, a search and a replacement.
#include "core/text.h"

#include <algorithm>
#include <string>

#include "harness.h"

namespace {

using fh::fuzz::check;

std::size_t code_points(std::string_view valid) {
    return static_cast<std::size_t>(std::count_if(valid.begin(), valid.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() &&
                            part.data() + part.size() <= whole.data() + whole.size());
}

std::size_t occurrences(std::string_view text, std::string_view from) {
    std::size_t count = 0;
    for (auto at = text.find(from); at != std::string_view::npos;
         at = text.find(from, at + from.size()))
        ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = fh::fuzz::bytes(data, size);
    if (input.empty()) return 0;
    std::size_t cut = static_cast<unsigned char>(input.front()) & 0x0F;
    input.remove_prefix(1);
    auto text = input.substr(0, input.size() - std::min(input.size(), cut * 2));
    auto rest = input.substr(text.size());
    auto from = rest.substr(0, rest.size() / 2);
    auto to = rest.substr(from.size());

    auto lossy = fh::utf8_lossy(text);
    check(fh::is_valid_utf8(lossy), "utf8_lossy gives valid UTF-8");
    check(fh::utf8_lossy(lossy) == lossy, "utf8_lossy keeps valid text as it is");
    check(fh::is_valid_utf8(text) == (lossy == text), "valid exactly when nothing is replaced");

    for (std::size_t count : {std::size_t{0}, std::size_t{1}, cut, code_points(lossy)}) {
        auto prefix = fh::utf8_prefix(lossy, count);
        check(lossy.starts_with(prefix), "utf8_prefix is a prefix");
        check(fh::is_valid_utf8(prefix), "utf8_prefix ends on a whole character");
        check(code_points(prefix) == std::min(count, code_points(lossy)),
              "utf8_prefix keeps the asked number of characters");
    }

    auto trimmed = fh::trim_white_space(text);
    check(inside(trimmed, text), "trim_white_space gives a part of its text");
    check(fh::trim_white_space(trimmed) == trimmed, "trimming twice changes nothing more");

    auto lower = fh::ascii_lower(text);
    check(lower.size() == text.size(), "ascii_lower keeps the length");
    check(fh::equal_ignoring_ascii_case(text, lower), "a text equals its lower case");
    check(fh::equal_ignoring_ascii_case(lower, text), "equality ignoring case is symmetric");
    check(fh::starts_with_ignoring_ascii_case(text, fh::ascii_lower(text.substr(0, cut))),
          "a text starts with its own beginning in lower case");

    std::string replaced(text);
    fh::replace_all(replaced, from, to);
    if (from.empty()) {
        check(replaced == text, "an empty search changes nothing");
    } else {
        auto found = occurrences(text, from);
        check(replaced.size() == text.size() + found * to.size() - found * from.size(),
              "replace_all replaces every occurrence once");
        std::string same(text);
        fh::replace_all(same, from, from);
        check(same == text, "replacing a text by itself changes nothing");
    }
    std::string any_case(text);
    fh::replace_all_ignoring_ascii_case(any_case, from, to);
    if (lower == text && fh::ascii_lower(from) == from) {
        check(any_case == replaced, "without upper-case letters both replacements agree");
    }
    return 0;
}
