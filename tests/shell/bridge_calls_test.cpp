#include "shell/bridge_calls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "support/fake_app.h"
#include "support/sandbox.h"

namespace fh::shell {
namespace {

class RecordingWindow final : public BridgeWindow {
  public:
    void minimize() override { calls.push_back("minimize"); }
    void close() override { calls.push_back("close"); }
    void start_move() override { calls.push_back("start_move"); }
    void toggle_maximized() override { calls.push_back("toggle_maximized"); }
    void pick_folder(const std::string&,
                     std::function<void(std::optional<std::string>)> done) override {
        calls.push_back("pick_folder");
        done(std::nullopt);
    }
    std::vector<std::string> calls;
};

// The answers of one message, which the calls used here give at once.
struct Bridge {
    test::Sandbox sandbox;
    test::FakeApp app;
    Config config = build_config();
    Runtime runtime;
    RecordingWindow window;

    std::vector<Answer> send(std::string_view text) {
        std::vector<Answer> answers;
        handle_message({app, config, runtime}, window, text,
                       [&](Answer answer) { answers.push_back(std::move(answer)); });
        return answers;
    }
};

// Arrays `depth` levels deep, innermost empty.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(BridgeMessage, TextThatIsNoCallGetsTheOrdinaryAnswer) {
    for (std::string text : {"", "not json", "[1,2]", "\"invoke\"", "{\"kind\":", "null"}) {
        Bridge bridge;
        auto answers = bridge.send(text);
        ASSERT_EQ(answers.size(), 1u) << text;
        EXPECT_EQ(answers[0], Answer(fail(not_a_call_text))) << text;
    }
}

// A message nested as deep as a page can send (100,000 levels, 200 kB) is not read: turning
// it into a command's arguments, or copying an emitted payload, recursed once a level.
TEST(BridgeMessage, NestedDeeperThanTheJsonReaderTakesIsNotRead) {
    struct Case {
        std::string prefix;
        int depth;  // of the value inside the message object
        bool read;
    };
    const Case cases[] = {
        {R"({"kind":"invoke","command":"log_ui_error","args":)", 100000, false},
        {R"({"kind":"emit","event":"deep","payload":)", 100000, false},
        {R"({"kind":"emit","event":"deep","payload":)", max_json_depth, false},
        {R"({"kind":"emit","event":"deep","payload":)", max_json_depth - 1, true},
    };
    for (const auto& c : cases) {
        Bridge bridge;
        auto answers = bridge.send(c.prefix + nested(c.depth) + "}");
        ASSERT_EQ(answers.size(), 1u) << c.depth;
        if (!c.read) {
            EXPECT_EQ(answers[0], Answer(fail(not_a_call_text))) << c.depth;
            EXPECT_TRUE(bridge.app.events().empty()) << c.depth;
            continue;
        }
        EXPECT_EQ(answers[0], Answer(nullptr));
        auto events = bridge.app.events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "deep");
        EXPECT_EQ(json_text(events[0].payload), nested(c.depth));
    }
}

TEST(BridgeMessage, CallsReachTheirPlaces) {
    Bridge bridge;
    EXPECT_EQ(bridge.send(R"({"kind":"invoke","command":"load_settings","args":null})"),
              std::vector<Answer>{Answer(nullptr)});
    EXPECT_EQ(bridge.send(R"({"kind":"invoke","command":"nothing"})"),
              std::vector<Answer>{Answer(fail("command nothing not found"))});
    EXPECT_EQ(bridge.send(R"({"kind":"window","op":"minimize"})"),
              std::vector<Answer>{Answer(nullptr)});
    EXPECT_EQ(bridge.window.calls, std::vector<std::string>{"minimize"});
    // Hiding for the game is the application's: it knows the game watches.
    EXPECT_EQ(bridge.send(R"({"kind":"window","op":"hideWhileGameRuns"})"),
              std::vector<Answer>{Answer(nullptr)});
    EXPECT_EQ(bridge.app.hides_while_game_runs(), 1u);
    EXPECT_EQ(bridge.window.calls, std::vector<std::string>{"minimize"});
    EXPECT_EQ(bridge.send(R"({"kind":"emit","event":"e","payload":{"b":1,"a":2}})"),
              std::vector<Answer>{Answer(nullptr)});
    ASSERT_EQ(bridge.app.events().size(), 1u);
    // The keys in the order the page wrote them.
    EXPECT_EQ(json_text(bridge.app.events()[0].payload), R"({"b":1,"a":2})");
}

}  // namespace
}  // namespace fh::shell
