#pragma once

#include <optional>
#include <string>
#include <vector>

#include "updates/manifest.h"

namespace fh {

inline constexpr const char* named_twice_text =
    "The update names one file twice: nothing was downloaded.";
inline constexpr const char* name_not_kept_text =
    "The update names a file this system cannot keep: nothing was downloaded.";

// Whether the files of a release can lie side by side in the client folder, as this system
// tells names apart: no two paths for one file (nor one for the release's record, nor a file
// that is another's folder), no name the system cannot keep. The failure text, or nothing.
std::optional<std::string> release_names_clash(const std::vector<ManifestFile>& files);

}  // namespace fh
