#include "game/compat.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "support/fake_app.h"
#include "support/odd_files.h"
#include "support/sandbox.h"
#include "support/test_process.h"
#include "support/test_site.h"

namespace fh {
namespace {

using nlohmann::json;
using site::Reply;
using test::Sandbox;

constexpr const char* path = "/api/v1/launcher/compat";

class Compat : public ::testing::Test {
  protected:
    std::filesystem::path report() const { return sandbox_.data() / "compat.json"; }
    void write_report(const std::string& text) const { Sandbox::write(report(), text); }
    Answer send() { return test::call(app_, "send_compat", {}, site_.config()); }
    std::size_t received() { return site_->requests("POST", path).size(); }

    Sandbox sandbox_;
    test::TestSite site_;
    test::FakeApp app_;
};

TEST_F(Compat, ForwardsTheReportAsItIsAndDeletesItWhenTaken) {
    const json sent = {{"game_version", "1.53.3.14"},
                       {"supported", false},
                       {"reason", "changed"},
                       {"files", {{{"name", "def.scs"}, {"sha", "00ff"}}}}};
    write_report(
        "{\n  \"game_version\": \"1.53.3.14\", \"supported\": false,\n"
        "  \"reason\": \"changed\", \"files\": [{\"name\": \"def.scs\", \"sha\": \"00ff\"}]\n}\n");
    auto answer = send();
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->dump(),
              R"({"gameVersion":"1.53.3.14","supported":false,"reason":"changed"})");
    EXPECT_FALSE(std::filesystem::exists(report()));

    auto requests = site_->requests("POST", path);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(json::parse(requests[0].body), sent);
    EXPECT_EQ(requests[0].body.find('\n'), std::string::npos);  // compact
    EXPECT_EQ(*requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("Authorization"), nullptr);
}

TEST_F(Compat, FieldsOfAnotherTypeTakeTheirDefaults) {
    struct Case {
        const char* report;
        const char* answer;
    };
    const Case cases[] = {
        {R"({"game_version":"1.53"})", R"({"gameVersion":"1.53","supported":true,"reason":null})"},
        {R"({"game_version":"1.53","supported":"false"})",
         R"({"gameVersion":"1.53","supported":true,"reason":null})"},
        {R"({"game_version":153,"supported":0,"reason":["changed"]})",
         R"({"gameVersion":"","supported":true,"reason":null})"},
        {R"({"supported":true,"reason":""})", R"({"gameVersion":"","supported":true,"reason":""})"},
        // Not an object: the site refuses it (422), which also deletes it.
        {R"(["1.53",false])", R"({"gameVersion":"","supported":true,"reason":null})"},
    };
    for (const auto& c : cases) {
        write_report(c.report);
        auto answer = send();
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(answer->dump(), c.answer) << c.report;
        EXPECT_FALSE(std::filesystem::exists(report())) << c.report;
    }
    EXPECT_EQ(received(), std::size(cases));
}

TEST_F(Compat, TheStatusDecidesWhetherTheReportStays) {
    const auto answer_text = R"({"gameVersion":"1.50","supported":false,"reason":null})";
    struct Case {
        int status;
        bool kept;
    };
    for (auto [status, kept] : {Case{500, true}, Case{404, true}, Case{401, true}, Case{302, true},
                                Case{422, false}, Case{204, false}}) {
        write_report(R"({"game_version":"1.50","supported":false})");
        site_->script("POST", path, Reply::json({{"error", "scripted"}}, status));
        auto answer = send();
        ASSERT_TRUE(answer) << status << " " << answer.error();
        EXPECT_EQ(answer->dump(), answer_text) << status;
        EXPECT_EQ(std::filesystem::exists(report()), kept) << status;
    }
    // A kept report goes again with the next call.
    write_report(R"({"game_version":"1.50","supported":false})");
    site_->script("POST", path, Reply::json({}, 500));
    ASSERT_TRUE(send());
    ASSERT_TRUE(std::filesystem::exists(report()));
    ASSERT_TRUE(send());
    EXPECT_FALSE(std::filesystem::exists(report()));
    EXPECT_EQ(received(), 8u);
}

TEST_F(Compat, NothingToSend) {
    // No report, no data folder, a report that is not text: null, nothing sent or deleted.
    EXPECT_EQ(*send(), nullptr);
    write_report("{\"game_version\":\"\xFF\"}");
    EXPECT_EQ(*send(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(report()));
    sandbox_.set_env("XDG_DATA_HOME", std::nullopt);
    sandbox_.set_env("HOME", std::nullopt);
    EXPECT_EQ(*send(), nullptr);
    EXPECT_EQ(received(), 0u);
}

TEST_F(Compat, AReportThatIsNotJsonIsDeletedUnsent) {
    // Nested deeper than any report, it would overflow the stack when written out again.
    const std::string texts[] = {"{\"game_version\": ", "", "not json",
                                 std::string(100000, '[') + std::string(100000, ']')};
    for (const auto& text : texts) {
        write_report(text);
        auto answer = send();
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, nullptr);
        EXPECT_FALSE(std::filesystem::exists(report())) << text.substr(0, 40);
    }
    EXPECT_EQ(received(), 0u);
}

TEST_F(Compat, AFifoIsUnreadableAndAnOversizedReportIsNotJson) {
    {
        test::Fifo fifo(report());
        EXPECT_EQ(*send(), nullptr);
        EXPECT_FALSE(fifo.released());
        EXPECT_TRUE(std::filesystem::is_fifo(report()));
    }
    std::filesystem::remove(report());
    test::write_padded(report(), R"({"game_version":"1.53"})", compat_max_bytes + 1);
    EXPECT_EQ(*send(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(report()));
    EXPECT_EQ(received(), 0u);
    // At the cap it is still a report.
    test::write_padded(report(), R"({"game_version":"1.53"})", compat_max_bytes);
    EXPECT_TRUE(send()->is_object());
    EXPECT_EQ(received(), 1u);
}

TEST_F(Compat, WaitsWhileTheGameRuns) {
    write_report(R"({"game_version":"1.53","supported":true})");
    {
        test::TestProcess game(test::copy_game_stand_in(sandbox_.root() / "eurotrucks2.exe"), {});
        EXPECT_EQ(*send(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(report()));
        EXPECT_EQ(received(), 0u);
    }
    ASSERT_TRUE(send()->is_object());
    EXPECT_FALSE(std::filesystem::exists(report()));
}

TEST_F(Compat, NoAnswerFailsAndKeepsTheReport) {
    write_report(R"({"game_version":"1.53"})");
    auto config = site_.config();
    // Nothing listens on port 1 of the loopback address.
    config.site_url = "https://127.0.0.1:1";
    auto answer = test::call(app_, "send_compat", {}, config);
    ASSERT_FALSE(answer);
    EXPECT_EQ(failure_sentence(answer.error()), "The website could not be reached.");
    EXPECT_TRUE(std::filesystem::exists(report()));
}

}  // namespace
}  // namespace fh
