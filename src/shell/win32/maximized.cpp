#include "shell/win32/maximized.h"

#include <shellapi.h>

namespace fh::shell::win32 {

namespace {

int width(const RECT& r) {
    return r.right - r.left;
}
int height(const RECT& r) {
    return r.bottom - r.top;
}

}  // namespace

RECT maximized_area(const MonitorArea& target) {
    RECT area = target.work;
    if (target.auto_hide_edges & (1u << ABE_LEFT)) ++area.left;
    if (target.auto_hide_edges & (1u << ABE_TOP)) ++area.top;
    if (target.auto_hide_edges & (1u << ABE_RIGHT)) --area.right;
    if (target.auto_hide_edges & (1u << ABE_BOTTOM)) --area.bottom;
    return area;
}

MaximizedPlace maximized_place(const MonitorArea& primary, const MonitorArea& target) {
    RECT area = maximized_area(target);
    POINT offset{area.left - target.monitor.left, area.top - target.monitor.top};
    POINT wanted{width(area), height(area)};
    POINT covered{width(primary.monitor), height(primary.monitor)};
    // Smaller than the primary monitor in either direction: taken as it is.
    if (wanted.x < covered.x || wanted.y < covered.y) return {offset, wanted};
    // Covering it: the system adds the difference between the monitors.
    POINT given{wanted.x - (width(target.monitor) - covered.x),
                wanted.y - (height(target.monitor) - covered.y)};
    if (given.x >= covered.x && given.y >= covered.y) return {offset, given};
    return {{0, 0}, covered};
}

}  // namespace fh::shell::win32
