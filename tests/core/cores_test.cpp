#include "platform/cores.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace fh {
namespace {

// The processors of the process's affinity count, not the machine's (`taskset -c 2,3`), and
// one of them is left to the window.
TEST(Cores, CountsTheProcessorsThisProcessMayRunOn) {
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "needs two processors";
    cpu_set_t two;
    cpu_set_t one;
    CPU_ZERO(&two);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu) {
        if (!CPU_ISSET(cpu, &before)) continue;
        CPU_SET(cpu, &two);
        if (CPU_COUNT(&one) == 0) CPU_SET(cpu, &one);
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof two, &two), 0);
    auto cores_of_two = platform::usable_cores();
    auto workers_of_two = platform::background_workers();
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    auto cores_of_one = platform::usable_cores();
    auto workers_of_one = platform::background_workers();
    ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);

    EXPECT_EQ(cores_of_two, 2u);
    EXPECT_EQ(workers_of_two, 1u);
    EXPECT_EQ(cores_of_one, 1u);
    EXPECT_EQ(workers_of_one, 1u);  // a single core still gets its work done
    EXPECT_EQ(platform::usable_cores(), static_cast<unsigned>(CPU_COUNT(&before)));
    EXPECT_EQ(platform::background_workers(), static_cast<unsigned>(CPU_COUNT(&before)) - 1);
}

}  // namespace
}  // namespace fh
