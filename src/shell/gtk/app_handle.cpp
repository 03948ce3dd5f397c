#include "shell/gtk/app_handle.h"

#include <gtk/gtk.h>

#include "platform/platform.h"
#include "shell/gtk/bridge.h"
#include "shell/gtk/main_thread.h"
#include "shell/site_policy.h"

namespace fh::shell::gtk {

GtkApp::GtkApp(MainWindow& window, const Config& config)
    : window_(window), handle_(window), site_url_(config.site_url) {}

Window* GtkApp::find_window(std::string_view label) {
    return label == main_window_label ? &handle_ : nullptr;
}

void GtkApp::send_event(std::string_view name, const nlohmann::ordered_json& payload) {
    post_to_window_thread(
        [this, script = Bridge::emit_script(name, payload)] { window_.evaluate(script); });
}

Result<void> GtkApp::open_url(const std::string& url) {
    if (!may_open_url(url, site_url_)) return fail(url_refused);
    return platform::open_url(url);
}

void GtkApp::exit(int code) {
    post_to_window_thread([this, code] {
        exit_code_ = code;
        gtk_main_quit();
    });
}

void GtkApp::MainWindowHandle::unminimize() {
    post_to_window_thread([this] { window_.unminimize(); });
}

void GtkApp::MainWindowHandle::show() {
    post_to_window_thread([this] { window_.present(); });
}

void GtkApp::MainWindowHandle::set_focus() {
    post_to_window_thread([this] { window_.focus(); });
}

void GtkApp::MainWindowHandle::set_always_on_top(bool on) {
    post_to_window_thread([this, on] { window_.keep_above(on); });
}

void GtkApp::MainWindowHandle::request_user_attention() {
    post_to_window_thread([this] { window_.request_attention(); });
}

}  // namespace fh::shell::gtk
