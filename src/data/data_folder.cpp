#include "data/data_folder.h"

#include "build_config.h"
#include "platform/platform.h"

namespace fh {

std::optional<std::filesystem::path> data_folder() {
    auto base = platform::local_app_data();
    if (!base) return std::nullopt;
    return *base / build::product_name;
}

}  // namespace fh
