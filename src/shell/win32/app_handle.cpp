#include "shell/win32/app_handle.h"

#include "platform/platform.h"
#include "shell/site_policy.h"

namespace fh::shell::win32 {

Win32App::Win32App(MainWindow& window, const Config& config)
    : window_(window), handle_(window), site_url_(config.site_url) {}

Window* Win32App::find_window(std::string_view label) {
    return label == main_window_label ? &handle_ : nullptr;
}

void Win32App::send_event(std::string_view name, const nlohmann::ordered_json& payload) {
    if (host_) host_->send_event(name, payload);
}

Result<void> Win32App::open_url(const std::string& url) {
    if (!may_open_url(url, site_url_)) return fail(url_refused);
    return platform::open_url(url);
}

void Win32App::exit(int code) {
    MainWindow::post([this, code] {
        exit_code_ = code;
        if (window_.hwnd()) DestroyWindow(window_.hwnd());
    });
}

void Win32App::MainWindowHandle::unminimize() {
    MainWindow::post([this] { window_.unminimize(); });
}

void Win32App::MainWindowHandle::show() {
    MainWindow::post([this] { window_.present(); });
}

void Win32App::MainWindowHandle::set_focus() {
    MainWindow::post([this] { window_.present(); });
}

void Win32App::MainWindowHandle::set_always_on_top(bool on) {
    MainWindow::post([this, on] { window_.keep_above(on); });
}

void Win32App::MainWindowHandle::request_user_attention() {
    MainWindow::post([this] { window_.request_attention(); });
}

}  // namespace fh::shell::win32
