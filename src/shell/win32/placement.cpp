#include "shell/win32/placement.h"

#include <algorithm>

namespace fh::shell::win32 {

namespace {

int scaled(int logical, UINT dpi) {
    return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

}  // namespace

SIZE minimum_size(const RECT& work, UINT dpi, Size minimum) {
    return {std::min(scaled(minimum.width, dpi), static_cast<int>(work.right - work.left)),
            std::min(scaled(minimum.height, dpi), static_cast<int>(work.bottom - work.top))};
}

RECT first_place(const RECT& work, UINT dpi, const WindowSizes& sizes) {
    int room_x = work.right - work.left;
    int room_y = work.bottom - work.top;
    SIZE least = minimum_size(work, dpi, sizes.minimum);
    int width =
        std::max(std::min(scaled(sizes.initial.width, dpi), room_x), static_cast<int>(least.cx));
    int height =
        std::max(std::min(scaled(sizes.initial.height, dpi), room_y), static_cast<int>(least.cy));
    LONG left = work.left + (room_x - width) / 2;
    LONG top = work.top + (room_y - height) / 2;
    return {left, top, left + width, top + height};
}

}  // namespace fh::shell::win32
