#pragma once

#include <windows.h>

namespace fh::shell::win32 {

// Sizes in logical pixels (96 per inch); the window scales them to its monitor.
inline constexpr int initial_width = 1180;
inline constexpr int initial_height = 720;
inline constexpr int minimum_width = 1024;
inline constexpr int minimum_height = 640;

// The smallest the window may be on a monitor with this work area and scale (dots per inch):
// the minimum size, but never more than the work area, so that a small screen at a large
// scale (1366 x 768 at 125 %) still shows the whole window, its title bar and buttons too.
SIZE minimum_size(const RECT& work, UINT dpi);

// Where the window first comes up: the initial size, no larger than the work area, centred
// on it.
RECT first_place(const RECT& work, UINT dpi);

}  // namespace fh::shell::win32
