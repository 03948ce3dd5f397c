#include "core/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace fh {
namespace {

std::string nested(std::size_t depth, std::string_view inside = "") {
    return std::string(depth, '[') + std::string(inside) + std::string(depth, ']');
}

TEST(JsonText, ParsesUpToTheDepthLimit) {
    struct Case {
        std::string text;
        bool parses;
    };
    const Case cases[] = {
        {R"({"pid":1,"x":[{"y":[]}]})", true},
        {nested(max_json_depth), true},
        {nested(max_json_depth + 1), false},
        {"{\"a\":" + nested(max_json_depth - 1) + "}", true},
        {"{\"a\":" + nested(max_json_depth) + "}", false},
        // Brackets inside strings, escaped quotes included, are text.
        {nested(1, "\"" + std::string(200, '[') + "\""), true},
        {nested(1, "\"\\\"" + std::string(200, '{') + "\""), true},
        {nested(1, "\"\\\\\"," + nested(max_json_depth)), false},
        {"[1,", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!parse_json_text(c.text).is_discarded(), c.parses) << c.text.substr(0, 80);
}

}  // namespace
}  // namespace fh
