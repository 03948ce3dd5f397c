#include "data/ui_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>

#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/sandbox.h"

namespace fh {
namespace {

std::filesystem::path log_file(const test::Sandbox& sandbox) {
    return sandbox.data() / "logs/launcher-ui.log";
}

TEST(UiLog, EntryFormat) {
    test::Sandbox sandbox;
    test::FakeApp app;
    // The same clock as the log: time() may lag it by a tick and so by a whole second.
    auto now = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    auto before = now();
    ASSERT_TRUE(test::call(app, "log_ui_error", {{"message", "TypeError: x\n    at f (a.js:1)"}}));
    ASSERT_TRUE(test::call(app, "log_ui_error", {{"message", "second"}}));
    auto text = test::Sandbox::read(log_file(sandbox));
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        text, m,
        std::regex(R"(\[(\d+)\] launcher 0\.1\.14 TypeError: x\\n    at f \(a\.js:1\)\n)"
                   R"(\[\d+\] launcher 0\.1\.14 second\n)")))
        << text;
    auto stamp = std::stoll(m[1]);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, now());
}

// One call is one line: a message cannot forge entries of its own.
TEST(UiLog, LineBreaksInTheMessageAreWrittenAsEscapes) {
    struct Case {
        std::string message, written;
    };
    const Case cases[] = {
        {"a\nb", "a\\nb"},
        {"a\r\n[1] launcher 0.1.14 forged", "a\\r\\n[1] launcher 0.1.14 forged"},
        {"\n\n", "\\n\\n"},
        {"tab\tand \\n typed", "tab\tand \\n typed"},
    };
    for (const auto& c : cases) {
        test::Sandbox sandbox;
        test::FakeApp app;
        EXPECT_EQ(ui_log_text(c.message), c.written);
        ASSERT_TRUE(test::call(app, "log_ui_error", {{"message", c.message}}));
        auto text = test::Sandbox::read(log_file(sandbox));
        EXPECT_TRUE(text.ends_with(" launcher 0.1.14 " + c.written + "\n")) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    }
}

// The log is opened as crash evidence is: a link in its place is not written through, and a
// dangling one makes no file where it points.
TEST(UiLog, ALinkInTheLogsPlaceIsNotFollowed) {
    for (bool dangling : {false, true}) {
        test::Sandbox sandbox;
        test::FakeApp app;
        auto elsewhere = sandbox.root() / "elsewhere.txt";
        if (!dangling) test::Sandbox::write(elsewhere, "mine\n");
        std::filesystem::create_directories(log_file(sandbox).parent_path());
        std::filesystem::create_symlink(elsewhere, log_file(sandbox));
        auto logged = test::call(app, "log_ui_error", {{"message", "x"}});
        EXPECT_FALSE(logged) << dangling;
        if (dangling) {
            EXPECT_FALSE(std::filesystem::exists(elsewhere));
        } else {
            EXPECT_EQ(test::Sandbox::read(elsewhere), "mine\n");
        }
        EXPECT_TRUE(std::filesystem::is_symlink(log_file(sandbox)));
    }
}

TEST(UiLog, CutsToCharactersNotBytes) {
    test::Sandbox sandbox;
    EXPECT_EQ(ui_log_text(std::string(5000, 'a')), std::string(4000, 'a'));
    std::string emoji;
    for (int i = 0; i < 4000; ++i)
        emoji += "\xF0\x9F\x9A\x9A";  // a truck, four bytes
    EXPECT_EQ(ui_log_text(emoji).size(), 16000u);
    EXPECT_EQ(ui_log_text(emoji + "\xF0\x9F\x9A\x9A"), emoji);
}

TEST(UiLog, Masks) {
    struct Case {
        std::optional<std::string> profile, name;
        std::string message, expected;
    };
    const Case cases[] = {
        {"C:\\Users\\anna", "anna", "C:\\Users\\anna\\x.txt and C:/Users/anna/y.txt",
         "%USERPROFILE%\\x.txt and %USERPROFILE%/y.txt"},
        {"C:\\Users\\anna", "anna", "c:\\users\\anna", "c:\\users\\%USERNAME%"},
        {"C:\\Users\\anna", "anna", "joanna's file", "jo%USERNAME%'s file"},
        {"C:\\Users\\al", "al", "al was at C:\\Users\\al", "al was at %USERPROFILE%"},
        {std::nullopt, "ab", "ab", "ab"},
        {"/home/anna", "abc", "/home/anna/abc", "%USERPROFILE%/%USERNAME%"},
    };
    for (const auto& c : cases) {
        test::Sandbox sandbox;
        sandbox.set_env("HOME", std::nullopt);
        sandbox.set_env("USER", std::nullopt);
        sandbox.set_env("LOGNAME", std::nullopt);
        sandbox.set_env("USERPROFILE", c.profile);
        sandbox.set_env("USERNAME", c.name);
        EXPECT_EQ(ui_log_text(c.message), c.expected) << c.message;
    }
}

TEST(UiLog, FallsBackToHomeAndUser) {
    test::Sandbox sandbox;
    sandbox.set_env("USER", "driver");
    auto home = sandbox.home().string();
    EXPECT_EQ(ui_log_text(home + "/x driver"), "%USERPROFILE%/x %USERNAME%");
}

TEST(UiLog, SizeBound) {
    for (std::size_t size : {262144u, 262145u}) {
        test::Sandbox sandbox;
        test::FakeApp app;
        test::Sandbox::write(log_file(sandbox), std::string(size, 'x'));
        ASSERT_TRUE(test::call(app, "log_ui_error", {{"message", "new"}}));
        auto text = test::Sandbox::read(log_file(sandbox));
        if (size == 262144u) {
            EXPECT_EQ(text.size(), size + std::string("[] launcher 0.1.14 new\n").size() + 10);
            EXPECT_TRUE(text.starts_with("xxx"));
        } else {
            EXPECT_TRUE(text.starts_with("[")) << text.substr(0, 20);
            EXPECT_TRUE(text.ends_with("] launcher 0.1.14 new\n"));
            EXPECT_LT(text.size(), 64u);
        }
    }
}

TEST(UiLog, OpenLogsCreatesTheFolder) {
    test::Sandbox sandbox;
    // A stand-in file browser on the search path records what it was asked to open.
    auto bin = sandbox.root() / "bin";
    // The note appears whole: it is written aside and then renamed, never seen half-written.
    test::Sandbox::write(
        bin / "xdg-open",
        "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.part\" && mv \"$0.part\" \"$0.seen\"\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    sandbox.set_env("PATH", bin.string() + ":/usr/bin:/bin");
    test::FakeApp app;
    auto answer = test::call(app, "open_logs");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(answer->is_null());
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.data() / "logs"));
    EXPECT_TRUE(test::eventually([&] { return std::filesystem::exists(bin / "xdg-open.seen"); }));
    EXPECT_EQ(test::Sandbox::read(bin / "xdg-open.seen"), (sandbox.data() / "logs").string());

    sandbox.set_env("PATH", (sandbox.root() / "nothing").string());
    answer = test::call(app, "open_logs");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace fh
