#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/result.h"

namespace fh {

inline constexpr const char* not_signed_text = "The update is not signed.";
inline constexpr const char* key_broken_text = "The launcher's update key is broken.";
inline constexpr const char* signature_wrong_text =
    "The update's signature is wrong: nothing was installed.";
inline constexpr const char* unreadable_text = "The update could not be read.";
inline constexpr const char* outside_text = "The update names a file outside Fernhaulers' folder.";

struct ManifestFile {
    std::string path;  // relative to the client folder, "/" or "\" between pieces
    std::string url;
    std::uint64_t size = 0;
    std::string sha256;  // hexadecimal, either case
};

struct Installer {
    std::string url;
    std::uint64_t size = 0;
    std::string sha256;
};

// The signed description of the current release.
struct Manifest {
    std::string version;
    std::optional<std::string> launcher_version;
    Installer installer;
    std::vector<ManifestFile> files;
};

// Reads the manifest's JSON text; fails with "The update could not be read.".
Result<Manifest> read_manifest(std::string_view body);

// Whether a file path stays inside the client folder.
bool path_allowed(std::string_view path);

// Fetches the release manifest and proves it: nothing when no release is published, else a
// manifest that is signed with the update key, readable, and whose paths all stay inside.
Result<std::optional<Manifest>> fetch_manifest(const Config& config);

}  // namespace fh
