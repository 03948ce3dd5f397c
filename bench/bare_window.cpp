// The anchor of the start-up and memory figures: a plain WebKitGTK window (default context,
// default settings) showing the same embedded page, drawn on one thread as the launcher
// draws it. Its stand-in bridge only posts each call
// as a message and refuses it; the first message marks the page's first command.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/config.h"
#include "mark.h"
#include "shell/gtk/rendering.h"
#include "shell/gtk/scheme.h"
#include "shell/site_policy.h"

namespace {

constexpr const char* stand_in_bridge = R"(
(() => {
  const post = (message) => window.webkit.messageHandlers.bench.postMessage(message);
  const refuse = (kind) => { post(kind); return Promise.reject("Not in this window."); };
  window.__FERNHAULERS__ = Object.freeze({
    invoke: (command) => refuse(String(command)),
    listen: () => Promise.resolve(() => {}),
    emit: () => refuse("emit"),
    window: { minimize: () => refuse("minimize"), close: () => refuse("close"),
              startDragging: () => refuse("drag"), toggleMaximize: () => refuse("maximize") },
    openUrl: () => refuse("open"),
    pickFolder: () => refuse("pick"),
  });
})();
)";

}  // namespace

int main(int argc, char** argv) {
    fh::shell::gtk::draw_on_one_thread();
    gtk_init(&argc, &argv);
    fh::Config config = fh::build_config();
    WebKitWebContext* context = webkit_web_context_get_default();
    fh::shell::gtk::register_app_scheme(context, fh::shell::host_content_policy(config.site_url));

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_add_script(
        content,
        webkit_user_script_new(stand_in_bridge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    g_signal_connect(content, "script-message-received::bench",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
                         fh::bench::mark_once();
                     }),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "bench");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1180, 720);
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(view, "fernhaulers://app/index.html");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
