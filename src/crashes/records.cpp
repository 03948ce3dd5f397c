#include "crashes/records.h"

#include "core/data_folder.h"
#include "game/client_package.h"

namespace fh::crashes {

std::optional<std::filesystem::path> crashes_folder() {
    auto folder = data_folder();
    if (!folder) return std::nullopt;
    return *folder / client_package::logs_folder / client_package::crashes_folder;
}

}  // namespace fh::crashes
