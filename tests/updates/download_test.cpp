#include "updates/download.h"

#include <gtest/gtest.h>

#include <set>

namespace fh {
namespace {

using namespace std::chrono_literals;

TEST(TemporaryName, ExtensionRule) {
    auto free = [](std::string_view) { return false; };
    EXPECT_EQ(temporary_name("base.dat", free), "base.part");
    EXPECT_EQ(temporary_name("data", free), "data.part");
    EXPECT_EQ(temporary_name(".hidden", free), ".hidden.part");
    EXPECT_EQ(temporary_name("a.b.c", free), "a.b.part");
    EXPECT_EQ(temporary_name("a.", free), "a.part");
    EXPECT_EQ(temporary_name("Fernhaulers-Setup-2.0.1.exe", free), "Fernhaulers-Setup-2.0.1.part");
}

// A download writes only into a file of its own: never the destination, never a sibling the
// release names.
TEST(TemporaryName, NeverAnotherFile) {
    auto free = [](std::string_view) { return false; };
    EXPECT_EQ(temporary_name("x.part", free), "x.part.part");
    EXPECT_EQ(temporary_name("x.PART", free), "x.PART.part");
    std::set<std::string, std::less<>> release = {"a.dat", "a.part", "a.dat.part"};
    auto taken = [&](std::string_view name) { return release.contains(name); };
    EXPECT_EQ(temporary_name("a.dat", taken), "a.dat.part.part");
    EXPECT_EQ(temporary_name("b.dat", taken), "b.part");
}

TEST(Progress, RateRule) {
    EXPECT_EQ(bytes_per_second(1000, 2s), 500u);
    EXPECT_EQ(bytes_per_second(1000, 0ms), 10000u);  // never fewer than 0.1 seconds
    EXPECT_EQ(bytes_per_second(1000, 30ms), 10000u);
    EXPECT_EQ(bytes_per_second(10, 3s), 3u);  // cut toward zero
    EXPECT_EQ(bytes_per_second(18446744073709551615u, 1ms), 18446744073709551615u);
}

TEST(Progress, DigestComparison) {
    EXPECT_TRUE(same_digest("abcdef", "ABCdef"));
    EXPECT_FALSE(same_digest("abcdef", "abcde"));
    EXPECT_FALSE(same_digest("abcdef", "abcdeg"));
}

}  // namespace
}  // namespace fh
