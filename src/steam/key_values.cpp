#include "steam/key_values.h"

#include <tuple>

#include "core/text.h"

namespace fh::platform {

namespace {

// Deeper nesting than this is not Steam's file; refusing it keeps the reader's stack small.
constexpr int max_depth = 64;

// Steam writes one entry a line: `"key"<tabs>"value"`, or `"key"` and then `{` on the next
// line, `}` alone. The reader leans on that to recover from a slip as Steam's own reader cannot:
// a quoted text ends at its line's end when its closing quote is missing, a key and its value
// share a line, and a key left without a value is dropped. So a slip costs the entry it is in,
// not the blocks around it. Braces that do not pair are taken as far as they go: a stray `}`
// outside every block is passed over, and the end of the text closes the blocks still open.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    // The whole text as the children of one root block; nothing when it nests too deep.
    std::optional<std::vector<KeyValue>> parse() {
        std::vector<KeyValue> nodes;
        if (!block(nodes, 0)) return std::nullopt;
        return nodes;
    }

  private:
    struct Token {
        enum Kind { end, open, close, word } kind;
        std::string text;
        std::size_t line = 0;
    };

    // Reads entries until the closing brace of this block (depth > 0) or the end of the text.
    bool block(std::vector<KeyValue>& nodes, int depth) {
        for (;;) {
            auto key = next();
            if (key.kind == Token::end) return true;
            if (key.kind == Token::close) {
                if (depth > 0) return true;
                continue;
            }
            if (key.kind == Token::open) {
                // A block without a key: read, so its braces pair, and left out.
                std::vector<KeyValue> dropped;
                if (!nested(dropped, depth)) return false;
                continue;
            }
            auto saved = std::pair{pos_, line_};
            auto value = next();
            if (value.kind == Token::word && value.line == key.line) {
                nodes.push_back({std::move(key.text), std::move(value.text), {}});
            } else if (value.kind == Token::open) {
                KeyValue node{std::move(key.text), std::nullopt, {}};
                if (!nested(node.children, depth)) return false;
                nodes.push_back(std::move(node));
            } else {
                // A key without a value: dropped, and what follows is read for what it is.
                std::tie(pos_, line_) = saved;
            }
        }
    }

    bool nested(std::vector<KeyValue>& children, int depth) {
        return depth + 1 <= max_depth && block(children, depth + 1);
    }

    // The end of the current line (the position of its line feed, or the text's end).
    std::size_t line_end() const {
        auto end = text_.find('\n', pos_);
        return end == std::string_view::npos ? text_.size() : end;
    }

    void skip_space_and_comments() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                pos_ = line_end();
            } else if (c == '[') {
                // Platform conditions such as [$WIN32] after an entry: not part of its value.
                auto close = text_.substr(0, line_end()).find(']', pos_);
                pos_ = close == std::string_view::npos ? line_end() : close + 1;
            } else {
                return;
            }
        }
    }

    Token next() {
        skip_space_and_comments();
        if (pos_ >= text_.size()) return {Token::end, {}, line_};
        char c = text_[pos_++];
        if (c == '{') return {Token::open, {}, line_};
        if (c == '}') return {Token::close, {}, line_};
        if (c != '"') {
            --pos_;
            auto start = pos_;
            while (pos_ < text_.size() &&
                   std::string_view(" \t\r\n{}\"").find(text_[pos_]) == std::string_view::npos)
                ++pos_;
            return {Token::word, std::string(text_.substr(start, pos_ - start)), line_};
        }
        std::string word;
        auto end = line_end();
        while (pos_ < end) {
            char d = text_[pos_++];
            if (d == '"') return {Token::word, std::move(word), line_};
            if (d == '\\' && pos_ < end) {
                char e = text_[pos_++];
                word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                word += d;
            }
        }
        // No closing quote on this line: the text ends with it, a Windows line break's
        // carriage return left out.
        if (!word.empty() && word.back() == '\r' && end < text_.size()) word.pop_back();
        return {Token::word, std::move(word), line_};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
};

}  // namespace

std::optional<std::vector<KeyValue>> parse_key_values(std::string_view text) {
    return Parser(text).parse();
}

const KeyValue* find_key(const std::vector<KeyValue>& entries, std::string_view name) {
    for (const auto& entry : entries)
        if (equal_ignoring_ascii_case(entry.key, name)) return &entry;
    return nullptr;
}

const KeyValue* find_path(const std::vector<KeyValue>& entries,
                          std::initializer_list<std::string_view> names) {
    const std::vector<KeyValue>* level = &entries;
    const KeyValue* found = nullptr;
    for (auto name : names) {
        found = find_key(*level, name);
        if (!found) return nullptr;
        level = &found->children;
    }
    return found;
}

}  // namespace fh::platform
