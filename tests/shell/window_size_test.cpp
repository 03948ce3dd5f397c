#include "shell/window_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fh::shell {
namespace {

TEST(WindowSizes, GrowWithTheTextScaleAsFarAsTheScreenHolds) {
    struct Case {
        double text_scale;
        Size work_area;
        WindowSizes sizes;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        // No text scale: the design's sizes.
        {1, {1920, 1080}, {1, {1180, 720}, {1024, 640}}},
        // GNOME's large text, and a larger scale on a full-HD screen: the window grows and
        // starts no taller than the screen.
        {1.25, {1920, 1040}, {1.25, {1475, 900}, {1280, 800}}},
        {1.5, {1920, 1080}, {1.5, {1770, 1080}, {1536, 960}}},
        {1.5, {1920, 1040}, {1.5, {1770, 1040}, {1536, 960}}},
        // A screen too small for the whole scale: the zoom stops where the smallest layout
        // still fits, and the window starts at that smallest size.
        {1.5, {1366, 728}, {1.1375, {1342, 728}, {1165, 728}}},
        {2, {1920, 1080}, {1.6875, {1920, 1080}, {1728, 1080}}},
        // A screen smaller than the layout at all: no zoom below the design's.
        {1.5, {1000, 600}, {1, {1024, 640}, {1024, 640}}},
        // Smaller text: the window shrinks with it and the layout keeps its room.
        {0.8, {1920, 1080}, {0.8, {944, 576}, {819, 512}}},
        // Nothing known about the screen.
        {1.5, {0, 0}, {1.5, {1770, 1080}, {1536, 960}}},
        // Values no desktop gives count as none.
        {0, {1920, 1080}, {1, {1180, 720}, {1024, 640}}},
        {nan, {1920, 1080}, {1, {1180, 720}, {1024, 640}}},
        {7, {1920, 1080}, {1, {1180, 720}, {1024, 640}}},
    };
    for (const auto& c : cases) {
        auto sizes = window_sizes(c.text_scale, c.work_area);
        SCOPED_TRACE(testing::Message() << "text scale " << c.text_scale << " on "
                                        << c.work_area.width << "x" << c.work_area.height);
        EXPECT_NEAR(sizes.zoom, c.sizes.zoom, 1e-9);
        EXPECT_EQ(sizes.initial, c.sizes.initial);
        EXPECT_EQ(sizes.minimum, c.sizes.minimum);
        // The layout never gets less room than the design's smallest.
        EXPECT_GE(sizes.minimum.width / sizes.zoom, 1024 - 0.5);
        EXPECT_GE(sizes.minimum.height / sizes.zoom, 640 - 0.5);
    }
}

}  // namespace
}  // namespace fh::shell
