// A FIFO in the game executable's place: a Linux fact.
#include "support/odd_files.h"

#include <gtest/gtest.h>

#include "platform/pe_version.h"
#include "support/sandbox.h"

namespace fh {
namespace {

TEST(GameRecord, AFifoInTheExecutablesPlaceIsNotWaitedOn) {
    test::Sandbox sandbox;
    test::Fifo fifo(sandbox.root() / "fifo.exe");
    EXPECT_EQ(platform::read_pe_file_version(sandbox.root() / "fifo.exe"), std::nullopt);
    EXPECT_FALSE(fifo.released());
}

}  // namespace
}  // namespace fh
