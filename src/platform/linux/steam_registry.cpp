#include "platform/steam_registry.h"

#include <charconv>
#include <vector>

#include "core/files.h"
#include "core/text.h"
#include "platform/platform.h"

// Steam for Linux keeps the keys it has under HKEY_CURRENT_USER on Windows in
// ~/.steam/registry.vdf, as nested KeyValues text:
//   "Registry" { "HKCU" { "Software" { "Valve" { "Steam" { "SteamPath" "/home/…" … } } } } }
// Every value there is quoted text; Steam writes its DWORD values as decimal numbers.
namespace fh::platform {

namespace {

// Deeper nesting than this is not Steam's file; refusing it keeps the reader's stack small.
constexpr int max_depth = 64;

struct Node {
    std::string key;
    std::optional<std::string> text;  // a value, or else a block of children
    std::vector<Node> children;
};

class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    // The whole file as the children of one root block; nothing when it is not well formed.
    std::optional<std::vector<Node>> parse() {
        std::vector<Node> nodes;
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
    bool block(std::vector<Node>& nodes, int depth) {
        for (;;) {
            auto saved = pos_;
            auto key = next();
            if (key.kind == Token::end || key.kind == Token::close) {
                pos_ = saved;
                return depth > 0 ? key.kind == Token::close : key.kind == Token::end;
            }
            if (key.kind != Token::word) return false;
            auto value = next();
            Node node{std::move(key.text), std::nullopt, {}};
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

// Registry names ignore letter case, and so does Steam when it reads this file.
const Node* child(const std::vector<Node>& nodes, std::string_view name) {
    for (const auto& node : nodes)
        if (equal_ignoring_ascii_case(node.key, name)) return &node;
    return nullptr;
}

RegistryValue typed(const std::string& text) {
    std::uint32_t number = 0;
    auto end = text.data() + text.size();
    bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits && std::from_chars(text.data(), end, number).ptr == end) return number;
    return text;
}

std::optional<std::filesystem::path> home() {
    auto value = env("HOME");
    if (!value || value->empty()) return std::nullopt;
    return std::filesystem::path(*value);
}

}  // namespace

std::optional<RegistryValue> user_registry_value(std::string_view key, std::string_view name) {
    auto folder = home();
    if (!folder) return std::nullopt;
    auto text = read_text_file(*folder / ".steam" / "registry.vdf");
    if (!text) return std::nullopt;
    auto tree = Parser(*text).parse();
    if (!tree) return std::nullopt;
    const Node* node = child(*tree, "Registry");
    if (node) node = child(node->children, "HKCU");
    for (std::size_t start = 0; node && start <= key.size();) {
        auto end = std::min(key.find('\\', start), key.size());
        node = node->text ? nullptr : child(node->children, key.substr(start, end - start));
        start = end + 1;
    }
    if (!node || node->text) return std::nullopt;
    const Node* value = child(node->children, name);
    // A block of that name is a key, not a value.
    if (!value || !value->text) return std::nullopt;
    return typed(*value->text);
}

std::optional<std::filesystem::path> usual_steam_folder() {
    auto folder = home();
    if (!folder) return std::nullopt;
    for (auto candidate : {*folder / ".steam" / "steam", *folder / ".local" / "share" / "Steam"}) {
        std::error_code ec;
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace fh::platform
