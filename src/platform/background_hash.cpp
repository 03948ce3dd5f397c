#include "platform/background_hash.h"

namespace fh {

BackgroundHash::BackgroundHash(std::size_t block_size, std::size_t depth)
    : blocks_(block_size, depth, {[this](std::string_view block) -> Result<void> {
                  hash_.update(block);
                  return {};
              }}) {}

std::string BackgroundHash::finish_hex() {
    (void)blocks_.finish();
    return hash_.finish_hex();
}

}  // namespace fh
