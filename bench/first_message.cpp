// Linked only into fernhaulers-bench-launcher, the dev launcher with this one addition: the
// linker routes the shell's registration of its message handler through here (--wrap), which
// hooks the emission of the same messages. The page's first message (its first command) marks
// the moment; the launcher's own handling is unchanged, as a hook runs before every handler.
#include <webkit2/webkit2.h>

#include "mark.h"

extern "C" {
gboolean __real_webkit_user_content_manager_register_script_message_handler_with_reply(
    WebKitUserContentManager* manager, const gchar* name, const gchar* world_name);

gboolean __wrap_webkit_user_content_manager_register_script_message_handler_with_reply(
    WebKitUserContentManager* manager, const gchar* name, const gchar* world_name) {
    gboolean registered =
        __real_webkit_user_content_manager_register_script_message_handler_with_reply(manager, name,
                                                                                      world_name);
    g_signal_add_emission_hook(
        g_signal_lookup("script-message-with-reply-received", WEBKIT_TYPE_USER_CONTENT_MANAGER), 0,
        +[](GSignalInvocationHint*, guint, const GValue*, gpointer) -> gboolean {
            fh::bench::mark_once();
            return FALSE;
        },
        nullptr, nullptr);
    return registered;
}
}
