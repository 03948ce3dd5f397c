#include "shell/win32/placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fh::shell::win32;

namespace {

std::string text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

struct Case {
    const char* name;
    RECT work;
    UINT dpi;
    RECT place;
    SIZE minimum;
};

// Work areas with the task bar at the bottom (40 pixels at 100 %, 48 at 125 % and 150 %)
// unless named otherwise.
const std::vector<Case> cases{
    {"1080p at 100 %", {0, 0, 1920, 1040}, 96, {370, 160, 1550, 880}, {1024, 640}},
    {"1080p at 125 %", {0, 0, 1920, 1032}, 120, {222, 66, 1697, 966}, {1280, 800}},
    {"1080p at 150 %: as high as the work area",
     {0, 0, 1920, 1032},
     144,
     {75, 0, 1845, 1032},
     {1536, 960}},
    {"1366 x 768 at 100 %", {0, 0, 1366, 728}, 96, {93, 4, 1273, 724}, {1024, 640}},
    {"1366 x 768 at 125 %: the work area, below the minimum",
     {0, 0, 1366, 720},
     120,
     {0, 0, 1366, 720},
     {1280, 720}},
    {"1366 x 768 at 150 %: narrower than the minimum too",
     {0, 0, 1366, 720},
     144,
     {0, 0, 1366, 720},
     {1366, 720}},
    {"1280 x 720 at 100 %", {0, 0, 1280, 680}, 96, {50, 0, 1230, 680}, {1024, 640}},
    {"4K at 200 %", {0, 0, 3840, 2080}, 192, {740, 320, 3100, 1760}, {2048, 1280}},
    {"task bar at the top of a small screen",
     {0, 48, 1366, 768},
     120,
     {0, 48, 1366, 768},
     {1280, 720}},
    {"task bar on the left", {60, 0, 1366, 768}, 96, {123, 24, 1303, 744}, {1024, 640}},
    {"a second monitor left of the primary",
     {-1366, 0, 0, 728},
     120,
     {-1366, 0, 0, 728},
     {1280, 728}},
    {"a second monitor above the primary",
     {0, -1080, 1920, 0},
     96,
     {370, -900, 1550, -180},
     {1024, 640}},
};

TEST(FirstPlace, Table) {
    for (const auto& c : cases) {
        RECT place = first_place(c.work, c.dpi);
        EXPECT_EQ(text(place), text(c.place)) << c.name;
        // The whole window, and so its title bar, lies in the work area.
        EXPECT_GE(place.left, c.work.left) << c.name;
        EXPECT_GE(place.top, c.work.top) << c.name;
        EXPECT_LE(place.right, c.work.right) << c.name;
        EXPECT_LE(place.bottom, c.work.bottom) << c.name;
        SIZE minimum = minimum_size(c.work, c.dpi);
        EXPECT_EQ(minimum.cx, c.minimum.cx) << c.name;
        EXPECT_EQ(minimum.cy, c.minimum.cy) << c.name;
        // The minimum never undoes the first size.
        EXPECT_LE(minimum.cx, place.right - place.left) << c.name;
        EXPECT_LE(minimum.cy, place.bottom - place.top) << c.name;
    }
}

}  // namespace
