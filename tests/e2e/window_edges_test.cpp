// The frameless window's edges under X: resizing with the mouse, and the drop shadow where a
// compositing window manager runs.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "e2e/compositor.h"
#include "e2e/launcher.h"
#include "support/eventually.h"

namespace fh::test {
namespace {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << fmt::format("{}x{}+{}+{}", r.width, r.height, r.x, r.y);
}

Rect rect_of(const nlohmann::json& json) {
    return {json["x"].get<int>(), json["y"].get<int>(), json["width"].get<int>(),
            json["height"].get<int>()};
}

Rect settled_rect(Session& session, const Rect& expected) {
    Rect seen;
    eventually(
        [&] {
            seen = rect_of(session.window_rect());
            return seen == expected;
        },
        std::chrono::seconds(10));
    return seen;
}

class WindowEdges : public LauncherTest {
  protected:
    // A press of the primary button at one point of the screen, moved to another and let go.
    static void drag(int from_x, int from_y, int to_x, int to_y) {
        output_of(fmt::format(
            "xdotool mousemove {} {} sleep 0.2 mousedown 1 sleep 0.3 mousemove {} {} sleep 0.2 "
            "mousemove {} {} sleep 0.3 mouseup 1",
            from_x, from_y, (from_x + to_x) / 2, (from_y + to_y) / 2, to_x, to_y));
    }

    // The shadow extents (left, right, top, bottom) the window titled `name` gives, if any.
    static std::optional<std::array<int, 4>> frame_extents(const std::string& name) {
        auto text = output_of("xprop -name '" + name + "' _GTK_FRAME_EXTENTS 2>&1");
        std::array<int, 4> extents{};
        if (std::sscanf(text.c_str(), "_GTK_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &extents[0],
                        &extents[1], &extents[2], &extents[3]) != 4) {
            return std::nullopt;
        }
        return extents;
    }
};

TEST_F(WindowEdges, EdgesAndCornersResizeTheWindowAndThePageKeepsItsPresses) {
    Session session(driver());
    Rect start = rect_of(session.window_rect());
    // A press just inside the bands belongs to the page.
    int inside = start.x + start.width - 7;
    drag(inside, start.y + 300, inside + 60, start.y + 300);
    EXPECT_EQ(rect_of(session.window_rect()), start) << "a press in the page resized";

    // Each press is 1 pixel inside the window as it is when the case starts.
    struct Case {
        const char* edge;
        int (*x)(const Rect&);
        int (*y)(const Rect&);
        int dx, dy;
        Rect grows;  // what the drag adds to the rectangle
    };
    auto left = +[](const Rect& r) { return r.x + 1; };
    auto top = +[](const Rect& r) { return r.y + 1; };
    auto right_edge = +[](const Rect& r) { return r.x + r.width - 2; };
    auto bottom_edge = +[](const Rect& r) { return r.y + r.height - 2; };
    auto middle_x = +[](const Rect& r) { return r.x + r.width / 2; };
    auto middle_y = +[](const Rect& r) { return r.y + r.height / 2; };
    auto near_right_end = +[](const Rect& r) { return r.x + r.width - 10; };
    const std::array cases{
        Case{"bottom-right corner", right_edge, bottom_edge, 98, 58, {0, 0, 98, 58}},
        Case{"right edge", right_edge, middle_y, 40, 0, {0, 0, 40, 0}},
        Case{"bottom edge near its right end", near_right_end, bottom_edge, 30, 20, {0, 0, 30, 20}},
        Case{"left edge", left, middle_y, -50, 0, {-50, 0, 50, 0}},
        Case{"top edge", middle_x, top, 0, -40, {0, -40, 0, 40}},
        Case{"top-left corner", left, top, -20, -10, {-20, -10, 20, 10}},
    };
    Rect now = start;
    for (const auto& c : cases) {
        int x = c.x(now);
        int y = c.y(now);
        drag(x, y, x + c.dx, y + c.dy);
        Rect expected{now.x + c.grows.x, now.y + c.grows.y, now.width + c.grows.width,
                      now.height + c.grows.height};
        EXPECT_EQ(settled_rect(session, expected), expected) << c.edge;
        now = rect_of(session.window_rect());
    }

    // The minimum holds for a drag too.
    drag(now.x + now.width - 2, now.y + now.height - 2, now.x + 200, now.y + 200);
    EXPECT_EQ(settled_rect(session, {now.x, now.y, 1024, 640}), (Rect{now.x, now.y, 1024, 640}));
}

TEST_F(WindowEdges, HasNoShadowOfItsOwnWithoutACompositor) {
    Session session(driver());
    auto properties = output_of("xprop -name Fernhaulers _GTK_FRAME_EXTENTS 2>&1");
    EXPECT_NE(properties.find("no such atom"), std::string::npos) << properties;
}

TEST_F(WindowEdges, WithACompositorGtkDrawsTheShadowAndTheEdgesStillResize) {
    CompositingManager manager;
    ASSERT_TRUE(eventually([&] {
        return manager.compositing() &&
               output_of("xprop -root _NET_SUPPORTED").find("_GTK_FRAME_EXTENTS") !=
                   std::string::npos;
    })) << "xfwm4 did not start compositing";
    Session session(driver());
    auto extents = frame_extents("Fernhaulers");
    ASSERT_TRUE(extents.has_value()) << "the window names no shadow";
    for (int side : *extents)
        EXPECT_GT(side, 0) << "a side without shadow";

    // The window manager places the window; the page's edge is inside its shadow.
    auto geometry = output_of("xdotool search --name '^Fernhaulers$' getwindowgeometry --shell");
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(geometry.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x, &y,
                          &width, &height),
              4)
        << geometry;
    EXPECT_EQ(width - (*extents)[0] - (*extents)[1], 1180);
    EXPECT_EQ(height - (*extents)[2] - (*extents)[3], 720);
    int right = x + width - (*extents)[1] - 2;
    int bottom = y + height - (*extents)[3] - 2;
    Rect start = rect_of(session.window_rect());
    drag(right, bottom, right + 100, bottom + 60);
    Rect grown;
    EXPECT_TRUE(eventually(
        [&] {
            grown = rect_of(session.window_rect());
            return grown.width >= start.width + 100 && grown.height >= start.height + 60;
        },
        std::chrono::seconds(10)))
        << "from " << start << " to " << grown;
}

}  // namespace
}  // namespace fh::test
