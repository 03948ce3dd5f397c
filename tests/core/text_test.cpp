#include "core/text.h"

#include <gtest/gtest.h>

namespace fh {
namespace {

TEST(FailureText, SentenceThenDetailOnItsOwnLine) {
    struct Case {
        std::string_view sentence, detail, text;
    } cases[] = {
        {"The disk is full.", "No space left on device",
         "The disk is full.\nNo space left on device"},
        {"The website could not be reached.", "", "The website could not be reached."},
        {"Timeout was reached", "Timeout was reached", "Timeout was reached"},
    };
    for (const auto& c : cases) {
        auto text = failure_with_detail(c.sentence, c.detail);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(failure_sentence(text), c.sentence);
    }
}

}  // namespace
}  // namespace fh
