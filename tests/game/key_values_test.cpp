// Valve's KeyValues text as Steam for Linux writes registry.vdf, config.vdf and
// compatibilitytool.vdf, and how far a file with a slip in it still reads.
#include "steam/key_values.h"

#include <gtest/gtest.h>

#include <string>

namespace fh::platform {
namespace {

// The entries as one line of text: key=value, key{…}.
std::string shown(const std::vector<KeyValue>& entries) {
    std::string out;
    for (const auto& entry : entries) {
        if (!out.empty()) out += ' ';
        out += entry.key;
        out += entry.text ? "=" + *entry.text : "{" + shown(entry.children) + "}";
    }
    return out;
}

TEST(KeyValues, ReadsSteamsTextAndRecoversFromSlips) {
    struct Case {
        std::string name, text, entries;
    };
    const Case cases[] = {
        {"Steam's layout", "\"a\"\n{\n\t\"b\"\t\t\"1\"\n\t\"c\"\n\t{\n\t}\n}\n", "a{b=1 c{}}"},
        {"Windows line breaks", "\"a\"\r\n{\r\n\t\"b\"\t\t\"1\"\r\n}\r\n", "a{b=1}"},
        {"one line", "\"a\" { \"b\" \"1\" \"c\" { \"d\" \"2\" } }", "a{b=1 c{d=2}}"},
        {"comments and conditions", "// note\n\"a\" \"1\" [$WIN32] // more\n\"b\" \"2\"",
         "a=1 b=2"},
        {"escapes", "\"a\" \"say \\\"hi\\\" C:\\\\x\\ty\"", "a=say \"hi\" C:\\x\ty"},
        {"unquoted words", "a 1\nb { c 2 }", "a=1 b{c=2}"},
        {"any bytes", "\"caf\xE9\" \"\xFF\xC0\x80\"", "caf\xE9=\xFF\xC0\x80"},
        {"a closing quote missing", "\"a\"\n{\n\t\"b\"\t\t\"1\n\t\"c\"\t\t\"2\"\n}\n\"d\" \"3\"",
         "a{b=1 c=2} d=3"},
        {"the same with Windows line breaks", "\"a\"\r\n{\r\n\"b\" \"1\r\n\"c\" \"2\"\r\n}",
         "a{b=1 c=2}"},
        {"an opening quote missing", "\"a\"\n{\n\t\"b\"\t\t1\"\n\t\"c\"\t\t\"2\"\n}\n\"d\" \"3\"",
         "a{b=1 c=2} d=3"},
        {"a quote too many", "\"a\"\n{\n\t\"b\"\t\t\"1\"x\"\n\t\"c\"\t\t\"2\"\n}\n\"d\" \"3\"",
         "a{b=1 x= c=2} d=3"},
        {"a key without a value", "\"a\"\n{\n\t\"b\"\n\t\"c\"\t\t\"2\"\n\t\"e\"\n}\n\"d\" \"3\"",
         "a{c=2} d=3"},
        {"a stray closing brace", "\"a\" \"1\"\n}\n\"b\" \"2\"", "a=1 b=2"},
        {"cut short", "\"a\"\n{\n\t\"b\"\n\t{\n\t\t\"c\"\t\t\"1\"\n\t\t\"d\"\t\t\"2",
         "a{b{c=1 d=2}}"},
        {"a block without a key", "{ \"x\" \"1\" }\n\"a\" \"2\"", "a=2"},
        {"a condition without its end", "\"a\" \"1\" [$WIN32\n\"b\" \"2\"", "a=1 b=2"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        auto entries = parse_key_values(c.text);
        EXPECT_EQ(entries ? shown(*entries) : "(unreadable)", c.entries) << c.name;
    }
}

TEST(KeyValues, DeeperThanSteamNestsIsUnreadable) {
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "\"k\" {";
        return text + "\"a\" \"1\"" + std::string(depth, '}');
    };
    EXPECT_TRUE(parse_key_values(nested(64)));
    EXPECT_FALSE(parse_key_values(nested(65)));
    EXPECT_FALSE(parse_key_values(nested(100000)));
}

TEST(KeyValues, NamesAreFoundWhateverTheirCase) {
    auto entries = parse_key_values("\"Software\" { \"valve\" { \"Steam\" \"x\" } }");
    ASSERT_TRUE(entries);
    auto found = find_path(*entries, {"software", "Valve", "STEAM"});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text, "x");
    EXPECT_EQ(find_path(*entries, {"Software", "Steam"}), nullptr);
}

}  // namespace
}  // namespace fh::platform
