#include "game/ping.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "support/fake_app.h"
#include "support/network_namespace.h"

namespace fh {
namespace {

using namespace std::chrono_literals;

TEST(Ping, Loopback) {
    test::FakeApp app;
    auto answer = test::call(app, "ping", {{"host", "127.0.0.1"}});
    ASSERT_TRUE(answer) << answer.error();
    ASSERT_TRUE(answer->is_number_integer()) << answer->dump();
    EXPECT_GE(answer->get<std::int64_t>(), 0);
    EXPECT_LT(answer->get<std::int64_t>(), 1000);
    EXPECT_TRUE(ping("localhost"));
}

TEST(Ping, NoIpv4AddressOrNoName) {
    for (const auto& host : {std::string("::1"), std::string("127.0.0.1\0x", 11)})
        EXPECT_FALSE(ping(host)) << host;
    test::FakeApp app;
    auto answer = test::call(app, "ping", {{"host", "::1"}});
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(answer->is_null());
}

// Echoes go only into a network namespace of the test's own: one with a link that swallows
// every packet, where the one-second limit is what ends the wait, and one with no route at
// all, where nothing can be sent and the answer comes at once.
struct Pinged {
    std::optional<std::int64_t> round_trip;
    std::chrono::steady_clock::duration waited{};
};

std::optional<std::string> ping_inside(test::Link link, Pinged& pinged) {
    return test::in_network_namespace(link, [&] {
        auto begin = std::chrono::steady_clock::now();
        pinged.round_trip = ping(test::silent_peer);
        pinged.waited = std::chrono::steady_clock::now() - begin;
    });
}

TEST(Ping, UnansweredEchoGivesUpAfterASecond) {
    Pinged pinged;
    if (auto unmade = ping_inside(test::Link::silent, pinged)) GTEST_SKIP() << *unmade;
    EXPECT_FALSE(pinged.round_trip) << *pinged.round_trip;
    EXPECT_GE(pinged.waited, 1000ms);
    EXPECT_LT(pinged.waited, 1500ms);
}

TEST(Ping, NoRouteGivesUpAtOnce) {
    Pinged pinged;
    if (auto unmade = ping_inside(test::Link::none, pinged)) GTEST_SKIP() << *unmade;
    EXPECT_FALSE(pinged.round_trip) << *pinged.round_trip;
    EXPECT_LT(pinged.waited, 1000ms);
}

}  // namespace
}  // namespace fh
