#include "game/ping.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/fake_app.h"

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

// A documentation address that nothing answers. (192.0.2.0/24 is no good here: some test
// machines put their own link and gateway in it.)
TEST(Ping, UnansweredAddressGivesUpAfterASecond) {
    auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(ping("198.51.100.1"));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1500ms);
}

}  // namespace
}  // namespace fh
