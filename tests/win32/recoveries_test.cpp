#include "shell/win32/recoveries.h"

#include <gtest/gtest.h>

#include <vector>

using fh::shell::win32::Recoveries;
using namespace std::chrono_literals;

namespace {

struct Case {
    const char* name;
    std::vector<std::chrono::seconds> ends;  // when each browser ended
    std::vector<bool> recovered;             // whether each was recovered from
};

const std::vector<Case> cases{
    {"three quick ends are recovered from, a fourth gives up",
     {0s, 5s, 10s, 15s},
     {true, true, true, false}},
    {"four ends spread over more than a minute", {0s, 30s, 59s, 61s}, {true, true, true, true}},
    {"ends far apart, over a long run",
     {0s, 3600s, 7200s, 10800s, 14400s, 18000s},
     {true, true, true, true, true, true}},
    {"a crash loop after a long quiet run",
     {0s, 100s, 5000s, 5001s, 5002s, 5003s},
     {true, true, true, true, true, false}},
    {"exactly a minute apart no longer counts together",
     {0s, 1s, 2s, 60s, 61s},
     {true, true, true, true, true}},
};

TEST(Recoveries, CountedWithinAMinute) {
    for (const auto& c : cases) {
        Recoveries recoveries(3, std::chrono::minutes(1));
        for (std::size_t i = 0; i < c.ends.size(); ++i) {
            EXPECT_EQ(recoveries.take(c.ends[i]), c.recovered[i]) << c.name << ", end " << i;
        }
    }
}

}  // namespace
