#pragma once

#include <windows.h>

namespace fh::shell::win32 {

// A monitor as the system describes it, in physical pixels of the virtual screen: its
// rectangle, its work area (without the task bar) and the edges where an auto-hiding task bar
// waits (bit 1 << ABE_LEFT, ABE_TOP, ABE_RIGHT or ABE_BOTTOM), which the work area does not
// leave out.
struct MonitorArea {
    RECT monitor;
    RECT work;
    unsigned auto_hide_edges = 0;
};

// What the frameless window fills when maximised on a monitor: the work area, less one pixel
// at each edge with an auto-hiding task bar so that the bar can still be revealed.
RECT maximized_area(const MonitorArea& target);

// WM_GETMINMAXINFO's maximised place, which the system reads in the primary monitor's terms:
// the position is carried over to the same offset on the target monitor, and a size that
// covers the primary monitor grows by the difference between the two monitors. Where no size
// can come out as the target's area (a target larger than the primary with a task bar of its
// own), the window covers the target monitor and WM_NCCALCSIZE keeps the page to the area.
struct MaximizedPlace {
    POINT position;
    POINT size;
};
MaximizedPlace maximized_place(const MonitorArea& primary, const MonitorArea& target);

}  // namespace fh::shell::win32
