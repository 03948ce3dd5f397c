#include "platform/cores.h"

namespace fh::platform {

unsigned background_workers() {
    auto cores = usable_cores();
    return cores > 1 ? cores - 1 : 1;
}

}  // namespace fh::platform
