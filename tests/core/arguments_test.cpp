#include "core/arguments.h"

#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <thread>

#include "core/runtime.h"
#include "support/fake_app.h"
#include "support/sandbox.h"

namespace fh {
namespace {

using nlohmann::json;

constexpr std::array play_like{
    ArgSpec{"host", ArgKind::string},
    ArgSpec{"port", ArgKind::integer, 0, 65535},
    ArgSpec{"gameFolder", ArgKind::optional_string},
    ArgSpec{"send", ArgKind::boolean},
};

TEST(Arguments, ReadsEveryKindAndIgnoresUnknownKeys) {
    auto args = Arguments::read(
        "play", play_like,
        json{{"host", "eu1.example"}, {"port", 65535}, {"send", true}, {"extra", 1}});
    ASSERT_TRUE(args) << args.error();
    EXPECT_EQ(args->string("host"), "eu1.example");
    EXPECT_EQ(args->integer("port"), 65535);
    EXPECT_FALSE(args->optional_string("gameFolder").has_value());
    EXPECT_TRUE(args->boolean("send"));

    auto with_folder = Arguments::read(
        "play", play_like,
        json{{"host", "h"}, {"port", 0}, {"gameFolder", "C:\\Games"}, {"send", false}});
    ASSERT_TRUE(with_folder);
    EXPECT_EQ(with_folder->optional_string("gameFolder"), "C:\\Games");
}

TEST(Arguments, RefusesMissingOrMistypedValuesNamingKeyAndCommand) {
    const json base{{"host", "h"}, {"port", 27015}, {"gameFolder", nullptr}, {"send", true}};
    struct Case {
        const char* key;
        json value;  // discarded json means "remove the key"
    };
    const Case cases[] = {
        {"host", json::value_t::discarded},
        {"host", 5},
        {"host", nullptr},
        {"port", "27015"},
        {"port", 70000},
        {"port", -1},
        {"port", 27015.5},
        {"port", 18446744073709551615ull},
        {"gameFolder", 3},
        {"gameFolder", false},
        {"send", "true"},
        {"send", 1},
        {"send", json::value_t::discarded},
    };
    for (const auto& c : cases) {
        json given = base;
        if (c.value.is_discarded()) {
            given.erase(c.key);
        } else {
            given[c.key] = c.value;
        }
        auto args = Arguments::read("play", play_like, given);
        ASSERT_FALSE(args) << c.key << " = " << c.value.dump();
        EXPECT_NE(args.error().find(c.key), std::string::npos) << args.error();
        EXPECT_NE(args.error().find("play"), std::string::npos) << args.error();
    }
}

TEST(Arguments, IntegersAreTheNumberWrittenWhateverTheRange) {
    struct Case {
        std::int64_t min, max;
        json given;
        std::optional<std::int64_t> taken;
    };
    const Case cases[] = {
        {-10, -5, -7, -7},
        {-10, -5, 18446744073709551609ull, std::nullopt},  // 2^64 - 7 is not -7
        {-10, -5, 18446744073709551615ull, std::nullopt},
        {-10, -5, 0, std::nullopt},
        {INT64_MIN, -1, 9223372036854775808ull, std::nullopt},
        {INT64_MIN, INT64_MAX, 9223372036854775807ull, INT64_MAX},
        {INT64_MIN, INT64_MAX, 9223372036854775808ull, std::nullopt},
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const ArgSpec declared[] = {{"n", ArgKind::integer, c.min, c.max}};
        auto args = Arguments::read("count", declared, json{{"n", c.given}});
        ASSERT_EQ(args.has_value(), c.taken.has_value()) << c.given.dump();
        if (c.taken) {
            EXPECT_EQ(args->integer("n"), *c.taken);
        }
    }
}

TEST(Commands, NamesMatchExactly) {
    test::FakeApp app;
    Runtime runtime;
    Config config = build_config();
    Context context{app, config, runtime};
    for (const char* name : {"Load_settings", "LOAD_SETTINGS", "load_settings ", "load_settingsx",
                             "load", "", "nosuch"}) {
        bool answered = false;
        EXPECT_FALSE(handle_command(context, name, json::object(), [&](Answer) {
            answered = true;
        })) << name;
        EXPECT_FALSE(answered);
    }
    EXPECT_TRUE(handle_command(context, "load_settings", json::object(), [](Answer) {}));
}

TEST(Commands, BadArgumentsFailBeforeAnyWork) {
    test::Sandbox sandbox;
    test::FakeApp app;
    auto answer = test::call(app, "save_settings", {{"json", "{}"}, {"autostart", "yes"}});
    ASSERT_FALSE(answer);
    EXPECT_NE(answer.error().find("autostart"), std::string::npos);
    EXPECT_NE(answer.error().find("save_settings"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(sandbox.data()));

    answer = test::call(app, "log_ui_error", json::object());
    ASSERT_FALSE(answer);
    EXPECT_NE(answer.error().find("message"), std::string::npos);
}

TEST(Runtime, TasksThatWaitForEachOtherAllRun) {
    // Each task waits until all have started: a fixed-size pool would hang here.
    constexpr int count = 12;
    Runtime runtime;
    std::latch started(count);
    std::latch finished(count);
    for (int i = 0; i < count; ++i) {
        runtime.spawn([&] {
            started.arrive_and_wait();
            finished.count_down();
        });
    }
    finished.wait();
}

}  // namespace
}  // namespace fh
