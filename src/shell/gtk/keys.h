#pragma once

#include <gdk/gdk.h>

namespace fh::shell::gtk {

// The editing command WebKitGTK leaves unbound that a text field answers everywhere else:
// Control+Z undoes, Control+Shift+Z and Control+Y redo. Null for any other key; the browser's
// own keys (reload, print, find, save, caret browsing) are bound to nothing in a bare web
// view and stay so.
const char* editing_command(guint keyval, GdkModifierType state);

}  // namespace fh::shell::gtk
