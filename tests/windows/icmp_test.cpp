#include "platform/icmp.h"

#include <gtest/gtest.h>

namespace fh {
namespace {

using namespace std::chrono_literals;

TEST(ResolveIpv4, AddressTextAndIpv6Only) {
    EXPECT_EQ(platform::resolve_ipv4("127.0.0.1"), (platform::Ipv4{127, 0, 0, 1}));
    EXPECT_EQ(platform::resolve_ipv4("127.1.2.3"), (platform::Ipv4{127, 1, 2, 3}));
    EXPECT_EQ(platform::resolve_ipv4("::1"), std::nullopt);
    EXPECT_EQ(platform::resolve_ipv4(std::string("127.0.0.1\0x", 11)), std::nullopt);
    EXPECT_EQ(platform::resolve_ipv4(""), std::nullopt);
}

TEST(IcmpEcho, LoopbackAnswersWithinTheLimit) {
    auto round_trip = platform::icmp_echo({127, 0, 0, 1}, 1000ms);
    ASSERT_TRUE(round_trip);
    EXPECT_GE(round_trip->count(), 0);
    EXPECT_LT(*round_trip, 1000ms);
}

}  // namespace
}  // namespace fh
