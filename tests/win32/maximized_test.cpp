#include "shell/win32/maximized.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>
#include <vector>

using namespace fh::shell::win32;

namespace {

constexpr RECT primary_1080p{0, 0, 1920, 1080};

// Where the system puts a maximised window from what WM_GETMINMAXINFO said, as Microsoft
// documents it: the position at the same offset on the target monitor, and a size that covers
// the primary monitor grown by the difference between the two monitors.
RECT placed(const MonitorArea& primary, const MonitorArea& target, MaximizedPlace place) {
    LONG primary_width = primary.monitor.right - primary.monitor.left;
    LONG primary_height = primary.monitor.bottom - primary.monitor.top;
    POINT size = place.size;
    if (size.x >= primary_width && size.y >= primary_height) {
        size.x += (target.monitor.right - target.monitor.left) - primary_width;
        size.y += (target.monitor.bottom - target.monitor.top) - primary_height;
    }
    LONG left = target.monitor.left + place.position.x;
    LONG top = target.monitor.top + place.position.y;
    return {left, top, left + size.x, top + size.y};
}

std::string text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

struct Case {
    const char* name;
    MonitorArea primary;
    MonitorArea target;
    RECT window;  // where the maximised window ends up
    RECT client;  // what WM_NCCALCSIZE leaves to the page
};

constexpr unsigned left_bar = 1u << ABE_LEFT;
constexpr unsigned bottom_bar = 1u << ABE_BOTTOM;

const MonitorArea primary_bar_bottom{primary_1080p, {0, 0, 1920, 1040}};
const MonitorArea larger_right{{1920, 0, 4480, 1440}, {1920, 0, 4480, 1440}};

const std::vector<Case> cases{
    {"one monitor, task bar at the bottom",
     primary_bar_bottom,
     primary_bar_bottom,
     {0, 0, 1920, 1040},
     {0, 0, 1920, 1040}},
    {"task bar on the left",
     {primary_1080p, {60, 0, 1920, 1080}},
     {primary_1080p, {60, 0, 1920, 1080}},
     {60, 0, 1920, 1080},
     {60, 0, 1920, 1080}},
    {"task bar at the top",
     {primary_1080p, {0, 40, 1920, 1080}},
     {primary_1080p, {0, 40, 1920, 1080}},
     {0, 40, 1920, 1080},
     {0, 40, 1920, 1080}},
    {"task bar on the right",
     {primary_1080p, {0, 0, 1860, 1080}},
     {primary_1080p, {0, 0, 1860, 1080}},
     {0, 0, 1860, 1080},
     {0, 0, 1860, 1080}},
    {"auto-hiding task bar at the bottom keeps a pixel",
     {primary_1080p, primary_1080p, bottom_bar},
     {primary_1080p, primary_1080p, bottom_bar},
     {0, 0, 1920, 1079},
     {0, 0, 1920, 1079}},
    {"larger monitor on the right",
     primary_bar_bottom,
     larger_right,
     {1920, 0, 4480, 1440},
     {1920, 0, 4480, 1440}},
    {"larger monitor on the left",
     primary_bar_bottom,
     {{-2560, -360, 0, 1080}, {-2560, -360, 0, 1080}},
     {-2560, -360, 0, 1080},
     {-2560, -360, 0, 1080}},
    {"smaller monitor on the right with a task bar",
     primary_bar_bottom,
     {{1920, 312, 3286, 1080}, {1920, 312, 3286, 1040}},
     {1920, 312, 3286, 1040},
     {1920, 312, 3286, 1040}},
    {"smaller monitor on the left",
     primary_bar_bottom,
     {{-1366, 0, 0, 768}, {-1366, 0, 0, 768}},
     {-1366, 0, 0, 768},
     {-1366, 0, 0, 768}},
    {"portrait monitor on the right",
     primary_bar_bottom,
     {{1920, -840, 3000, 1080}, {1920, -840, 3000, 1040}},
     {1920, -840, 3000, 1040},
     {1920, -840, 3000, 1040}},
    // No size comes out as the area: the window covers the monitor, the page its work area.
    {"larger monitor with a task bar of its own",
     primary_bar_bottom,
     {{1920, 0, 4480, 1440}, {1920, 0, 4480, 1392}},
     {1920, 0, 4480, 1440},
     {1920, 0, 4480, 1392}},
    {"larger monitor with an auto-hiding task bar on its left",
     primary_bar_bottom,
     {{1920, 0, 4480, 1440}, {1920, 0, 4480, 1440}, left_bar},
     {1920, 0, 4480, 1440},
     {1921, 0, 4480, 1440}},
};

TEST(MaximizedPlace, Table) {
    for (const auto& c : cases) {
        RECT window = placed(c.primary, c.target, maximized_place(c.primary, c.target));
        EXPECT_EQ(text(window), text(c.window)) << c.name;
        EXPECT_EQ(text(maximized_area(c.target)), text(c.client)) << c.name;
        // The page never reaches past the monitor, nor under a task bar that does not hide.
        RECT client = maximized_area(c.target);
        RECT inside{};
        IntersectRect(&inside, &client, &window);
        EXPECT_TRUE(EqualRect(&inside, &client)) << c.name;
    }
}

}  // namespace
