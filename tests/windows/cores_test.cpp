#include "platform/cores.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <bit>
#include <cstdint>

namespace fh {
namespace {

// The process's affinity mask decides, not the machine's processor count.
TEST(WindowsCores, CountsTheProcessorsOfTheProcessAffinity) {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system));
    if (std::popcount(static_cast<std::uint64_t>(process)) < 2) GTEST_SKIP() << "needs two";
    DWORD_PTR two = 0;
    for (DWORD_PTR bit = 1; bit != 0 && std::popcount(static_cast<std::uint64_t>(two)) < 2;
         bit <<= 1) {
        if (process & bit) two |= bit;
    }
    ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), two));
    auto cores_of_two = platform::usable_cores();
    auto workers_of_two = platform::background_workers();
    ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), process));

    EXPECT_EQ(cores_of_two, 2u);
    EXPECT_EQ(workers_of_two, 1u);
    EXPECT_EQ(platform::usable_cores(),
              static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process))));
}

}  // namespace
}  // namespace fh
