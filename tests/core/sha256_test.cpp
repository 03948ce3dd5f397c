#include "platform/sha256.h"

#include <gtest/gtest.h>

#include "platform/background_hash.h"

namespace fh {
namespace {

TEST(Sha256, KnownDigestsInOneAndManyPieces) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Sha256 pieces;
    pieces.update("a");
    pieces.update("");
    pieces.update("bc");
    EXPECT_EQ(pieces.finish_hex(), sha256_hex("abc"));
}

// Pieces of every size around the block's (none, smaller, exactly one, across several) give
// the digest of the whole, whatever the depth of the queue.
TEST(BackgroundHash, SameDigestAsOneShotForAnyPieces) {
    std::string bytes;
    for (int i = 0; i < 100'000; ++i)
        bytes.push_back(static_cast<char>((i * 7919) % 251));
    for (std::size_t depth : {1u, 3u}) {
        for (std::size_t piece : {1u, 999u, 1024u, 1025u, 4096u, 100'000u}) {
            BackgroundHash hash(1024, depth);
            for (std::size_t at = 0; at < bytes.size(); at += piece)
                hash.update(std::string_view(bytes).substr(at, piece));
            hash.update("");
            EXPECT_EQ(hash.finish_hex(), sha256_hex(bytes)) << depth << " " << piece;
        }
    }
    EXPECT_EQ(BackgroundHash(1024, 1).finish_hex(), sha256_hex(""));
}

}  // namespace
}  // namespace fh
