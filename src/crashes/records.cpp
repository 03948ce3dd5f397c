#include "crashes/records.h"

#include "data/client_package.h"
#include "data/data_folder.h"

namespace fh::crashes {

std::optional<std::filesystem::path> crashes_folder() {
    auto folder = data_folder();
    if (!folder) return std::nullopt;
    return *folder / client_package::logs_folder / client_package::crashes_folder;
}

}  // namespace fh::crashes
