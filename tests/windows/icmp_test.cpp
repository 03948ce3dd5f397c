#include "platform/icmp.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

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

// Run only inside a network namespace of the test's own (see CMakeLists.txt), where 10.77.0.0/24
// is routed into the loopback device, which answers for none of it, and nothing else is
// routed at all: no packet can leave the machine.
TEST(IcmpIsolated, NoReplyIsNothing) {
    ASSERT_TRUE(platform::env("FH_ISOLATED_NETWORK"))
        << "refusing to send echoes outside a network namespace of the test's own";
    // A route into nothing: the echo goes out and no reply comes within the limit.
    EXPECT_EQ(platform::icmp_echo({10, 77, 0, 1}, 1000ms), std::nullopt);
    // No route at all: it fails at once.
    EXPECT_EQ(platform::icmp_echo({10, 88, 0, 1}, 1000ms), std::nullopt);
    // Loopback still answers there.
    EXPECT_TRUE(platform::icmp_echo({127, 0, 0, 1}, 1000ms));
}

}  // namespace
}  // namespace fh
