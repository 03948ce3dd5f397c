#include "shell/gtk/keys.h"

#include <webkit2/webkit2.h>

namespace fh::shell::gtk {

const char* editing_command(guint keyval, GdkModifierType state) {
    auto held = static_cast<GdkModifierType>(state & gtk_accelerator_get_default_mod_mask());
    guint key = gdk_keyval_to_lower(keyval);
    if (held == GDK_CONTROL_MASK && key == GDK_KEY_z) return WEBKIT_EDITING_COMMAND_UNDO;
    if (held == (GDK_CONTROL_MASK | GDK_SHIFT_MASK) && key == GDK_KEY_z) {
        return WEBKIT_EDITING_COMMAND_REDO;
    }
    if (held == GDK_CONTROL_MASK && key == GDK_KEY_y) return WEBKIT_EDITING_COMMAND_REDO;
    return nullptr;
}

}  // namespace fh::shell::gtk
