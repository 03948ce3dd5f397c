#include "shell/win32/frame.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fh::shell::win32;

namespace {

// Borders of 8 pixels, as Windows 10 gives at 100 % (4 of frame and 4 of padding), with the
// page at 100,100 to 1280,820.
const Frame frame{{8, 0, 8, 8}, 8, 16};
const RECT page{100, 100, 1280, 820};
const RECT window = around(page, frame);

struct Case {
    const char* name;
    POINT point;
    LRESULT hit;
};

const std::vector<Case> cases{
    {"the page", {600, 400}, HTCLIENT},
    {"just below the top edge's band", {600, 108}, HTCLIENT},
    {"the left border, outside the page", {95, 400}, HTLEFT},
    {"the right border", {1285, 400}, HTRIGHT},
    {"the bottom border", {600, 825}, HTBOTTOM},
    {"the page's top edge", {600, 103}, HTTOP},
    {"the top edge near the left corner", {110, 100}, HTTOPLEFT},
    {"the left border near the top", {93, 110}, HTTOPLEFT},
    {"the top edge near the right corner", {1270, 101}, HTTOPRIGHT},
    {"the bottom-left corner", {93, 826}, HTBOTTOMLEFT},
    {"the bottom border near the left corner", {110, 825}, HTBOTTOMLEFT},
    {"the right border near the bottom", {1285, 810}, HTBOTTOMRIGHT},
    {"outside the window", {50, 400}, HTNOWHERE},
    {"above the window", {600, 99}, HTNOWHERE},
};

TEST(Frame, BordersLieOutsideThePageButOnTop) {
    EXPECT_EQ(window.left, 92);
    EXPECT_EQ(window.top, 100);
    EXPECT_EQ(window.right, 1288);
    EXPECT_EQ(window.bottom, 828);
    for (const auto& c : cases) {
        EXPECT_EQ(frame_hit(window, page, frame, c.point), c.hit) << c.name;
    }
}

}  // namespace
