// Linked only into fernhaulers-bench-launcher, the dev launcher with this one addition: the
// linker routes the shell's registration of its message handler through here (--wrap), which
// adds a listener of its own to the same messages. The page's first message (its first
// command) marks the moment; the launcher's own handling is unchanged.
#include <webkit2/webkit2.h>

#include <string>

#include "mark.h"

extern "C" {
gboolean __real_webkit_user_content_manager_register_script_message_handler(
    WebKitUserContentManager* manager, const gchar* name);

gboolean __wrap_webkit_user_content_manager_register_script_message_handler(
    WebKitUserContentManager* manager, const gchar* name) {
    gboolean registered =
        __real_webkit_user_content_manager_register_script_message_handler(manager, name);
    g_signal_connect(manager, (std::string("script-message-received::") + name).c_str(),
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
                         fh::bench::mark_once();
                     }),
                     nullptr);
    return registered;
}
}
