#include "data/client_package.h"

#include "data/data_folder.h"

namespace fh {

std::optional<std::filesystem::path> client_folder() {
    auto data = data_folder();
    if (!data) return std::nullopt;
    return *data / client_package::client_folder;
}

}  // namespace fh
