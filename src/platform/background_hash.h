#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/background_blocks.h"
#include "platform/sha256.h"

namespace fh {

// SHA-256 on a thread of its own, so that the hash, the slowest step on machines without SHA
// instructions, overlaps reading the bytes (from the network or a file) instead of taking
// turns with it. The bytes go over in blocks of `block_size`; at most `depth` of them wait,
// so memory stays bounded however fast the bytes come.
class BackgroundHash {
  public:
    BackgroundHash(std::size_t block_size, std::size_t depth);

    void update(std::string_view piece) { blocks_.update(piece); }
    // Waits for every block to be hashed; only once.
    std::string finish_hex();

  private:
    Sha256 hash_;
    BackgroundBlocks blocks_;
};

}  // namespace fh
