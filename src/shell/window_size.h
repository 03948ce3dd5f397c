#pragma once

namespace fh::shell {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// The page's layout sizes, in CSS pixels.
inline constexpr Size initial_layout{1180, 720};
inline constexpr Size minimum_layout{1024, 640};

// How the window meets a desktop text scale: the whole page zooms by `zoom`, and the window's
// sizes (in the desktop's logical pixels) grow with it, so that the layout keeps the room it
// is made for. The zoom is the text scale as far as the smallest layout still fits the work
// area; the window starts no larger than the work area.
struct WindowSizes {
    double zoom = 1;
    Size initial = initial_layout;
    Size minimum = minimum_layout;
    bool operator==(const WindowSizes&) const = default;
};

// `text_scale` is the desktop's (1 for none; outside 0.5 to 3, or not a number, it counts as
// 1); `work_area` the monitor's, in logical pixels.
WindowSizes window_sizes(double text_scale, Size work_area);

}  // namespace fh::shell
