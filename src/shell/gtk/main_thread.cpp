#include "shell/gtk/main_thread.h"

#include <glib.h>

namespace fh::shell::gtk {

void post_to_window_thread(std::function<void()> task) {
    using Task = std::function<void()>;
    // Idle sources of one priority run in the order they were added, which keeps answers and
    // events in the order they were sent.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<Task*>(data))();
            return G_SOURCE_REMOVE;
        },
        new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

}  // namespace fh::shell::gtk
