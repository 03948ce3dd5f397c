#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/app_handle.h"
#include "core/config.h"
#include "core/result.h"
#include "updates/manifest.h"

namespace fh {

struct UpdateStatus {
    std::string version;
    bool needed = false;
    bool launcher = false;
    std::uint64_t bytes = 0;
    std::size_t files = 0;  // the package's files to fetch; 0 for a launcher update
};

nlohmann::ordered_json to_json(const UpdateStatus& status);

// A manifest path inside `folder`, "/" and "\" both separating its pieces.
std::filesystem::path client_path(const std::filesystem::path& folder, std::string_view path);

// The entries the client folder lacks or holds in another version, in manifest order. The
// files are hashed side by side.
std::vector<ManifestFile> needed_files(const std::vector<ManifestFile>& files);

// Nothing when no release is published, else what an update would do.
Result<std::optional<UpdateStatus>> update_status(const Config& config);

// Brings the client package in line with the release, or replaces the launcher when the
// release names a newer one (then true: the launcher is ending).
Result<bool> apply_update(AppHandle& app, const Config& config);

}  // namespace fh
