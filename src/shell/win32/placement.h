#pragma once

#include <windows.h>

#include "shell/window_size.h"

namespace fh::shell::win32 {

// The smallest the window may be on a monitor with this work area and scale (dots per inch),
// for a minimum in logical pixels (96 per inch): never more than the work area, so that a small
// screen at a large scale (1366 x 768 at 125 %) still shows the whole window, its title bar
// and buttons too.
SIZE minimum_size(const RECT& work, UINT dpi, Size minimum = minimum_layout);

// Where the window first comes up: the initial size, no larger than the work area and no
// smaller than the minimum above, centred on it.
RECT first_place(const RECT& work, UINT dpi, const WindowSizes& sizes = {});

}  // namespace fh::shell::win32
