#include "updates/release_names.h"

#include <map>

#include "core/text.h"
#include "data/client_package.h"
#include "platform/file_names.h"

namespace fh {

namespace {

// The path's pieces as this system tells them apart, joined by "/"; nothing when a piece is a
// name the system cannot keep.
std::optional<std::string> path_key(std::string_view path) {
    std::string key;
    std::size_t start = 0;
    for (;;) {
        auto end = path.find_first_of("/\\", start);
        auto piece = platform::file_name_key(
            path.substr(start, end == std::string_view::npos ? end : end - start));
        if (!piece) return std::nullopt;
        key += *piece;
        if (end == std::string_view::npos) return key;
        key += '/';
        start = end + 1;
    }
}

std::string named_twice(std::string_view first, std::string_view second) {
    return failure_with_detail(named_twice_text,
                               std::string(first) + " and " + std::string(second));
}

}  // namespace

std::optional<std::string> release_names_clash(const std::vector<ManifestFile>& files) {
    // Key to the path that named it first; the record of the installed release is one of them.
    std::map<std::string, std::string> named;
    std::map<std::string, std::string> folders;
    auto record = std::string(client_package::version_file);
    named.emplace(*path_key(record), record);
    for (const auto& file : files) {
        auto key = path_key(file.path);
        if (!key) return failure_with_detail(name_not_kept_text, file.path);
        auto [first, added] = named.emplace(*key, file.path);
        if (!added) return named_twice(first->second, file.path);
        for (auto cut = key->find('/'); cut != std::string::npos; cut = key->find('/', cut + 1))
            folders.emplace(key->substr(0, cut), file.path);
    }
    for (const auto& [key, path] : named) {
        if (auto folder = folders.find(key); folder != folders.end())
            return named_twice(path, folder->second);
    }
    return std::nullopt;
}

}  // namespace fh
