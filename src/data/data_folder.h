#pragma once

#include <filesystem>
#include <optional>

namespace fh {

inline constexpr const char* no_data_folder = "No local app data folder.";

// The launcher's data folder, named afresh on every call and never created here.
std::optional<std::filesystem::path> data_folder();

}  // namespace fh
