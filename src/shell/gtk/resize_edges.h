#pragma once

#include <gtk/gtk.h>

namespace fh::shell::gtk {

// A frameless window's resize handles: thin bands along the edges of `content`, inside the
// window, that show the resize cursor and start the window manager's resize on a primary
// press (a corner near the ends of each band). They hide while the window is maximised or
// full screen. Answers the overlay to put into the window in place of `content`.
GtkWidget* with_resize_edges(GtkWindow* window, GtkWidget* content);

}  // namespace fh::shell::gtk
