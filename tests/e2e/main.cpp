#include <gtest/gtest.h>

#include "e2e/display.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new fh::test::XDisplay);
    return RUN_ALL_TESTS();
}
