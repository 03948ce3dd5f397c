#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fh {

bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8 text, every malformed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The first `count` characters (code points) of valid UTF-8 text.
std::string_view utf8_prefix(std::string_view text, std::size_t count);

// The text without Unicode white space (the White_Space characters) at either end.
std::string_view trim_white_space(std::string_view text);

// Every occurrence of `from` replaced by `to`, exact match.
void replace_all(std::string& text, std::string_view from, std::string_view to);

// The same, with ASCII letters matched whatever their case.
void replace_all_ignoring_ascii_case(std::string& text, std::string_view from, std::string_view to);

// ASCII letters in lower case; every other byte, UTF-8 included, as it is.
constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string ascii_lower(std::string_view text);

// Equal, or starting with, when ASCII letters are compared whatever their case.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix);

// A failure text for the player: the sentence, then on a line of its own the library's or the
// system's own words, which the page keeps behind "Details". The sentence alone when the
// detail adds nothing.
std::string failure_with_detail(std::string_view sentence, std::string_view detail);

// The sentence of such a text: its first line.
std::string_view failure_sentence(std::string_view text);

}  // namespace fh
