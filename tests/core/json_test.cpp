#include "core/json.h"

#include <gtest/gtest.h>

#include <string>

namespace fh {
namespace {

std::string nested(int depth, std::string_view inside = "") {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(inside) +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(Json, ParsesUpToTheDepthLimit) {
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
        EXPECT_EQ(parse_json<nlohmann::json>(c.text).has_value(), c.parses) << c.text.substr(0, 80);
}

}  // namespace
}  // namespace fh
