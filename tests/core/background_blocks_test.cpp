#include "platform/background_blocks.h"

#include <gtest/gtest.h>

#include <string>

namespace fh {
namespace {

std::string pattern(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((i * 7919) % 251));
    return bytes;
}

// Every stage gets all the bytes, in order and in whole blocks but the last, for inputs
// smaller than a block (worked in place), of exactly one, and across many.
TEST(BackgroundBlocks, EveryStageSeesEveryBlockInOrder) {
    for (std::size_t size : {0u, 10u, 1024u, 1025u, 50'000u}) {
        auto bytes = pattern(size);
        for (std::size_t piece : {1u, 1000u, 4096u}) {
            std::string first, second;
            bool whole_blocks = true;
            BackgroundBlocks blocks(1024, 2,
                                    {[&](std::string_view block) -> Result<void> {
                                         first.append(block);
                                         return {};
                                     },
                                     [&](std::string_view block) -> Result<void> {
                                         // Only the last block may be short.
                                         if (second.size() % 1024 != 0) whole_blocks = false;
                                         second.append(block);
                                         return {};
                                     }});
            for (std::size_t at = 0; at < bytes.size(); at += piece)
                blocks.update(std::string_view(bytes).substr(at, piece));
            EXPECT_TRUE(blocks.finish()) << size << " " << piece;
            EXPECT_EQ(first, bytes) << size << " " << piece;
            EXPECT_EQ(second, bytes) << size << " " << piece;
            EXPECT_TRUE(whole_blocks) << size << " " << piece;
        }
    }
}

// A stage that fails (a write to a full disk) is not asked again; the others go on to the
// end, and the failure is what finishing answers.
TEST(BackgroundBlocks, AFailedStageStopsAloneAndIsReported) {
    auto bytes = pattern(10 * 1024);
    std::string hashed;
    int writes = 0;
    BackgroundBlocks blocks(1024, 3,
                            {[&](std::string_view block) -> Result<void> {
                                 hashed.append(block);
                                 return {};
                             },
                             [&](std::string_view) -> Result<void> {
                                 if (++writes == 3) return fail("No space left on device");
                                 return {};
                             }});
    blocks.update(bytes);
    auto finished = blocks.finish();
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error(), "No space left on device");
    EXPECT_TRUE(blocks.failed());
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(hashed, bytes);
}

// Before any thread runs (the bytes fit in one block), a failure is found the same way.
TEST(BackgroundBlocks, AFailureInPlaceIsReported) {
    BackgroundBlocks blocks(
        1024, 2, {[](std::string_view) -> Result<void> { return fail("Permission denied"); }});
    blocks.update("small");
    auto finished = blocks.finish();
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error(), "Permission denied");
}

}  // namespace
}  // namespace fh
