#include "shell/gtk/rendering.h"

#include "platform/platform.h"

namespace fh::shell::gtk {

void draw_on_one_thread() {
    platform::set_own_environment("LP_NUM_THREADS", "1");
}

}  // namespace fh::shell::gtk
