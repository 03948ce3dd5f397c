#include "platform/linux/key_values.h"

#include "core/text.h"

namespace fh::platform {

namespace {

// Deeper nesting than this is not Steam's file; refusing it keeps the reader's stack small.
constexpr int max_depth = 64;

class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    // The whole file as the children of one root block; nothing when it is not well formed.
    std::optional<std::vector<KeyValue>> parse() {
        std::vector<KeyValue> nodes;
        if (!block(nodes, 0)) return std::nullopt;
        if (next().kind != Token::end) return std::nullopt;
        return nodes;
    }

  private:
    struct Token {
        enum Kind { end, open, close, word, bad } kind;
        std::string text;
    };

    // Reads entries until the closing brace (depth > 0) or the end of the text (depth 0),
    // leaving that token unread.
    bool block(std::vector<KeyValue>& nodes, int depth) {
        for (;;) {
            auto saved = pos_;
            auto key = next();
            if (key.kind == Token::end || key.kind == Token::close) {
                pos_ = saved;
                return depth > 0 ? key.kind == Token::close : key.kind == Token::end;
            }
            if (key.kind != Token::word) return false;
            auto value = next();
            KeyValue node{std::move(key.text), std::nullopt, {}};
            if (value.kind == Token::word) {
                node.text = std::move(value.text);
            } else if (value.kind == Token::open) {
                if (depth + 1 > max_depth || !block(node.children, depth + 1)) return false;
                if (next().kind != Token::close) return false;
            } else {
                return false;
            }
            nodes.push_back(std::move(node));
        }
    }

    void skip_space_and_comments() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                auto line_end = text_.find('\n', pos_);
                pos_ = line_end == std::string_view::npos ? text_.size() : line_end;
            } else if (c == '[') {
                // Platform conditions such as [$WIN32] after an entry: not part of its value.
                auto close = text_.find(']', pos_);
                pos_ = close == std::string_view::npos ? text_.size() : close + 1;
            } else {
                return;
            }
        }
    }

    Token next() {
        skip_space_and_comments();
        if (pos_ >= text_.size()) return {Token::end, {}};
        char c = text_[pos_++];
        if (c == '{') return {Token::open, {}};
        if (c == '}') return {Token::close, {}};
        if (c != '"') {
            --pos_;
            auto start = pos_;
            while (pos_ < text_.size() &&
                   std::string_view(" \t\r\n{}\"").find(text_[pos_]) == std::string_view::npos)
                ++pos_;
            return {Token::word, std::string(text_.substr(start, pos_ - start))};
        }
        std::string word;
        while (pos_ < text_.size()) {
            char d = text_[pos_++];
            if (d == '"') return {Token::word, std::move(word)};
            if (d == '\\' && pos_ < text_.size()) {
                char e = text_[pos_++];
                word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                word += d;
            }
        }
        return {Token::bad, {}};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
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
