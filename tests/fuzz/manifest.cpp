// The release manifest's reader. A manifest read, written out again as JSON, must read the
// same, and a file path let through must stay inside the client folder.
#include "updates/manifest.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "harness.h"
#include "updates/release_names.h"

namespace {

using fh::fuzz::check;

nlohmann::json written(const fh::Manifest& manifest) {
    nlohmann::json files = nlohmann::json::array();
    for (const auto& file : manifest.files) {
        files.push_back(
            {{"path", file.path}, {"url", file.url}, {"size", file.size}, {"sha256", file.sha256}});
    }
    return {
        {"version", manifest.version},
        {"launcher_version", manifest.launcher_version ? nlohmann::json(*manifest.launcher_version)
                                                       : nlohmann::json(nullptr)},
        {"installer",
         {{"url", manifest.installer.url},
          {"size", manifest.installer.size},
          {"sha256", manifest.installer.sha256}}},
        {"files", files}};
}

bool same(const fh::Manifest& a, const fh::Manifest& b) {
    auto same_file = [](const fh::ManifestFile& x, const fh::ManifestFile& y) {
        return x.path == y.path && x.url == y.url && x.size == y.size && x.sha256 == y.sha256;
    };
    return a.version == b.version && a.launcher_version == b.launcher_version &&
           a.installer.url == b.installer.url && a.installer.size == b.installer.size &&
           a.installer.sha256 == b.installer.sha256 &&
           std::equal(a.files.begin(), a.files.end(), b.files.begin(), b.files.end(), same_file);
}

// Inside the folder: relative, and no piece climbs out or names the folder itself.
bool stays_inside(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    std::filesystem::path relative(path);
    if (relative.has_root_path() || relative.empty()) return false;
    for (const auto& piece : relative) {
        if (piece == ".." || piece == "." || piece.empty()) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = fh::fuzz::bytes(data, size);
    auto manifest = fh::read_manifest(input);
    if (!manifest) {
        check(manifest.error() == fh::unreadable_text, "a manifest fails only as unreadable");
    } else {
        auto again = fh::read_manifest(written(*manifest).dump());
        check(again && same(*manifest, *again), "a manifest written out again reads the same");
        for (const auto& file : manifest->files) {
            if (fh::path_allowed(file.path))
                check(stays_inside(file.path), "an allowed path stays inside the folder");
        }
        // Names kept apart are apart at least as written, either separator alike.
        if (!fh::release_names_clash(manifest->files)) {
            std::set<std::string> seen{"version.txt"};
            for (auto path : manifest->files) {
                std::replace(path.path.begin(), path.path.end(), '\\', '/');
                check(seen.insert(path.path).second, "names kept apart are not the same path");
            }
        }
    }
    if (fh::path_allowed(input))
        check(stays_inside(std::string(input)), "allowed paths stay inside");
    return 0;
}
