#include "core/text.h"

namespace fh {

namespace {

struct Sequence {
    bool valid;
    std::size_t length;  // of the character, or of the maximal ill-formed part (at least 1)
};

// Reads the UTF-8 sequence at `i`. Overlong forms, surrogates and code points past U+10FFFF
// are ill-formed; an ill-formed part spans its lead byte and the continuation bytes that
// could still have completed it, so one broken character turns into one U+FFFD.
Sequence read_sequence(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) return {true, 1};
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {false, 1};
    }
    for (std::size_t k = 1; k < n; ++k) {
        if (i + k >= s.size()) return {false, k};
        unsigned char b = byte(i + k);
        bool fits = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!fits) return {false, k};
    }
    return {true, n};
}

// The White_Space characters, each as its UTF-8 bytes.
constexpr std::string_view white_space[] = {
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

std::size_t white_space_prefix(std::string_view text) {
    for (auto space : white_space)
        if (text.starts_with(space)) return space.size();
    return 0;
}

std::size_t white_space_suffix(std::string_view text) {
    for (auto space : white_space)
        if (text.ends_with(space)) return space.size();
    return 0;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        auto seq = read_sequence(bytes, i);
        if (!seq.valid) return false;
        i += seq.length;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        auto seq = read_sequence(bytes, i);
        if (seq.valid) {
            out.append(bytes.substr(i, seq.length));
        } else {
            out += "\xEF\xBF\xBD";
        }
        i += seq.length;
    }
    return out;
}

std::string_view utf8_prefix(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size() && seen < count; ++seen) {
        i += read_sequence(text, i).length;
    }
    return text.substr(0, i);
}

std::string_view trim_white_space(std::string_view text) {
    while (auto n = white_space_prefix(text))
        text.remove_prefix(n);
    while (auto n = white_space_suffix(text))
        text.remove_suffix(n);
    return text;
}

namespace {

// Replaces in `text` what is found in `search`, which has every byte of `text` in place
// (`text` itself, or a copy in other letter case); `text` changes only at the end.
void replace_found(std::string& text, std::string_view search, std::string_view from,
                   std::string_view to) {
    if (from.empty()) return;
    std::string out;
    std::size_t start = 0;
    for (auto pos = search.find(from); pos != std::string_view::npos;
         pos = search.find(from, start)) {
        out.append(text, start, pos - start);
        out.append(to);
        start = pos + from.size();
    }
    if (start == 0) return;
    out.append(text, start);
    text = std::move(out);
}

}  // namespace

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    replace_found(text, text, from, to);
}

void replace_all_ignoring_ascii_case(std::string& text, std::string_view from,
                                     std::string_view to) {
    // Lower-casing ASCII keeps every byte in place, so matches in the lowered copy are at the
    // same offsets in the original.
    replace_found(text, ascii_lower(text), ascii_lower(from), to);
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ascii_lower(c);
    return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && starts_with_ignoring_ascii_case(a, b);
}

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (ascii_lower(text[i]) != ascii_lower(prefix[i])) return false;
    }
    return true;
}

std::string failure_with_detail(std::string_view sentence, std::string_view detail) {
    std::string text(sentence);
    if (!detail.empty() && detail != sentence) {
        text += '\n';
        text += detail;
    }
    return text;
}

std::string_view failure_sentence(std::string_view text) {
    return text.substr(0, text.find('\n'));
}

}  // namespace fh
