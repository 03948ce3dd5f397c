#pragma once

#include <windows.h>

namespace fh::shell::win32 {

// The frame around the page of a window that is not maximised, as Windows 10 and 11 draw
// every window's: resize borders outside the page on the left, right and bottom, invisible
// but for the system's shadow and outline; none on the top, where the system would draw the
// frame's top edge as a pale bar, and so a band along the page's top edge resizes instead.
struct Frame {
    RECT insets;  // left, top (always 0), right and bottom, in physical pixels
    int top_band;
    int corner;  // how far from a corner its diagonal resize reaches
};

// The frame at a scale (dots per inch), from the resize border the system gives a framed
// window at that scale.
Frame frame_for(UINT dpi);

// The window's rectangle around a page rectangle.
RECT around(const RECT& page, const Frame& frame);

// What a point of the screen is over: a resize border or corner (HTLEFT … HTBOTTOMRIGHT),
// the page (HTCLIENT) or nothing (HTNOWHERE), for a window at `window` whose page is at
// `page`.
LRESULT frame_hit(const RECT& window, const RECT& page, const Frame& frame, POINT point);

}  // namespace fh::shell::win32
