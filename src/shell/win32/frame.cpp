#include "shell/win32/frame.h"

#include <algorithm>

namespace fh::shell::win32 {

Frame frame_for(UINT dpi) {
    // The thickness Windows gives a resizable window's border at this scale.
    int padding = GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi);
    int x = GetSystemMetricsForDpi(SM_CXSIZEFRAME, dpi) + padding;
    int y = GetSystemMetricsForDpi(SM_CYSIZEFRAME, dpi) + padding;
    Frame frame{};
    frame.insets = {x, 0, x, y};
    frame.top_band = y;
    frame.corner = MulDiv(16, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
    return frame;
}

RECT around(const RECT& page, const Frame& frame) {
    return {page.left - frame.insets.left, page.top - frame.insets.top,
            page.right + frame.insets.right, page.bottom + frame.insets.bottom};
}

LRESULT frame_hit(const RECT& window, const RECT& page, const Frame& frame, POINT point) {
    if (!PtInRect(&window, point)) return HTNOWHERE;
    bool left = point.x < page.left;
    bool right = point.x >= page.right;
    bool top = point.y < page.top + frame.top_band;
    bool bottom = point.y >= page.bottom;
    // Along an edge, near enough to a corner, the corner's diagonal.
    bool near_left = point.x < page.left + frame.corner;
    bool near_right = point.x >= page.right - frame.corner;
    bool near_top = point.y < page.top + frame.corner;
    bool near_bottom = point.y >= page.bottom - frame.corner;
    if ((top && near_left) || (left && near_top)) return HTTOPLEFT;
    if ((top && near_right) || (right && near_top)) return HTTOPRIGHT;
    if ((bottom && near_left) || (left && near_bottom)) return HTBOTTOMLEFT;
    if ((bottom && near_right) || (right && near_bottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    return HTCLIENT;
}

}  // namespace fh::shell::win32
