#include "crashes/log_excerpt.h"

#include <gtest/gtest.h>

#include "support/sandbox.h"

namespace fh::crashes {
namespace {

TEST(LogExcerpt, LongLogKeepsTheLastMebibyteFromAWholeLine) {
    test::Sandbox sandbox;
    auto log = sandbox.root() / "client.log";
    std::string text;
    for (int line = 0; text.size() < 3 * excerpt_bytes; ++line)
        text += "line " + std::to_string(line) +
                std::string(static_cast<std::size_t>(line % 97), '.') + "\n";
    test::Sandbox::write(log, text);

    auto excerpt = log_excerpt(log);
    ASSERT_TRUE(excerpt);
    EXPECT_LE(excerpt->size(), excerpt_bytes);
    auto tail = text.substr(text.size() - excerpt_bytes);
    EXPECT_EQ(*excerpt, tail.substr(tail.find('\n') + 1));
    EXPECT_EQ(text[text.size() - excerpt->size() - 1], '\n');
}

TEST(LogExcerpt, ShortLogIsWholeAndInvalidBytesAreReplaced) {
    test::Sandbox sandbox;
    auto log = sandbox.root() / "client.log";
    test::Sandbox::write(log, "0123456789");
    EXPECT_EQ(log_excerpt(log), "0123456789");

    test::Sandbox::write(log, "ok \xFF\xFE end\n");
    EXPECT_EQ(log_excerpt(log), "ok \xEF\xBF\xBD\xEF\xBF\xBD end\n");
}

TEST(LogExcerpt, NothingForAMissingOrEmptyLog) {
    test::Sandbox sandbox;
    auto log = sandbox.root() / "client.log";
    EXPECT_EQ(log_excerpt(log), std::nullopt);
    test::Sandbox::write(log, "");
    EXPECT_EQ(log_excerpt(log), std::nullopt);
    // Longer than the limit, with its only line feed at the very end: the cut leaves nothing.
    test::Sandbox::write(log, std::string(excerpt_bytes + 10, 'x') + "\n");
    EXPECT_EQ(log_excerpt(log), std::nullopt);
}

TEST(LogExcerpt, MasksIgnoreAsciiCase) {
    struct Case {
        std::optional<std::string> profile, name;
        std::string text, expected;
    };
    const Case cases[] = {
        {"C:\\Users\\Anna", "Anna", "saved c:/users/anna/Documents/x.sii",
         "saved %USERPROFILE%/Documents/x.sii"},
        {"C:\\Users\\Anna", "Anna", "C:\\USERS\\ANNA\\Documents and ANNA",
         "%USERPROFILE%\\Documents and %USERNAME%"},
        // Values too short to be masked.
        {"C:\\", "al", "C:\\al\\x", "C:\\al\\x"},
        {"C:\\a", "abc", "c:\\a and ABC", "%USERPROFILE% and %USERNAME%"},
        // Only ASCII letters fold: a different non-ASCII letter is no match.
        {"/home/jörg", "jörg", "/home/JÖRG /home/Jörg", "/home/JÖRG %USERPROFILE%"},
    };
    for (const auto& c : cases) {
        test::Sandbox sandbox;
        sandbox.set_env("USERPROFILE", c.profile);
        sandbox.set_env("USERNAME", c.name);
        EXPECT_EQ(mask_identity(c.text), c.expected) << c.text;
    }
}

TEST(LogExcerpt, LinuxTakesHomeAndUserWhenTheWindowsNamesAreUnset) {
    test::Sandbox sandbox;
    sandbox.set_env("HOME", "/home/anna");
    sandbox.set_env("USER", "anna");
    EXPECT_EQ(mask_identity("open /HOME/ANNA/.local by Anna"),
              "open %USERPROFILE%/.local by %USERNAME%");
}

}  // namespace
}  // namespace fh::crashes
