#include "shell/window_size.h"

#include <algorithm>
#include <cmath>

namespace fh::shell {

namespace {

int scaled(int length, double zoom) {
    return static_cast<int>(std::lround(length * zoom));
}

}  // namespace

WindowSizes window_sizes(double text_scale, Size work_area) {
    double zoom = text_scale >= 0.5 && text_scale <= 3 ? text_scale : 1;
    if (zoom > 1 && work_area.width > 0 && work_area.height > 0) {
        double fits = std::min(static_cast<double>(work_area.width) / minimum_layout.width,
                               static_cast<double>(work_area.height) / minimum_layout.height);
        zoom = std::min(zoom, std::max(fits, 1.0));
    }
    WindowSizes sizes;
    sizes.zoom = zoom;
    sizes.minimum = {scaled(minimum_layout.width, zoom), scaled(minimum_layout.height, zoom)};
    sizes.initial = {scaled(initial_layout.width, zoom), scaled(initial_layout.height, zoom)};
    if (work_area.width > 0 && work_area.height > 0) {
        sizes.initial.width = std::min(sizes.initial.width, work_area.width);
        sizes.initial.height = std::min(sizes.initial.height, work_area.height);
    }
    sizes.initial.width = std::max(sizes.initial.width, sizes.minimum.width);
    sizes.initial.height = std::max(sizes.initial.height, sizes.minimum.height);
    return sizes;
}

}  // namespace fh::shell
