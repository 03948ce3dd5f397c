#include "shell/navigation.h"

#include "core/text.h"

namespace fh::shell {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> own_path(std::string_view uri, std::string_view origin) {
    if (uri.size() < origin.size() || ascii_lower(uri.substr(0, origin.size())) != origin) {
        return std::nullopt;
    }
    std::string_view rest = uri.substr(origin.size());
    if (rest.empty()) return "/";
    if (rest.front() != '/') return std::nullopt;
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && hex_digit(rest[i + 1]) >= 0 &&
            hex_digit(rest[i + 2]) >= 0) {
            path += static_cast<char>(hex_digit(rest[i + 1]) * 16 + hex_digit(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

bool may_show(std::string_view uri, std::string_view origin) {
    return own_path(uri, origin).has_value();
}

}  // namespace fh::shell
