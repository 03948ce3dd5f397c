#include "shell/shell_app.h"

#include "platform/platform.h"
#include "shell/site_policy.h"

namespace fh::shell {

ShellApp::ShellApp(Engine& engine, const Config& config)
    : engine_(engine), handle_(engine), site_url_(config.site_url), links_{config.discord_url} {}

Window* ShellApp::find_window(std::string_view label) {
    return label == main_window_label ? &handle_ : nullptr;
}

void ShellApp::send_event(std::string_view name, const nlohmann::ordered_json& payload) {
    engine_.post([this, name = std::string(name), payload] { engine_.emit(name, payload); });
}

Result<void> ShellApp::open_url(const std::string& url) {
    if (!may_open_url(url, site_url_, links_)) return fail(url_refused);
    return platform::open_url(url);
}

void ShellApp::exit(int code) {
    engine_.post([this, code] {
        exit_code_ = code;
        engine_.quit();
    });
}

void ShellApp::start_watch(std::function<void()> watch) {
    // Counted before play answers, so the page's hide that follows finds the watch running.
    watches_.fetch_add(1);
    AppHandle::start_watch([this, watch = std::move(watch)] {
        watch();
        watches_.fetch_sub(1);
        engine_.post([this] {
            if (!hidden_for_game_ || watches_.load() > 0) return;
            hidden_for_game_ = false;
            engine_.window().present();
        });
    });
}

void ShellApp::hide_while_game_runs() {
    engine_.post([this] {
        // A watch that has ended already would never bring the window back.
        if (watches_.load() == 0) return;
        hidden_for_game_ = true;
        engine_.window().hide();
    });
}

void ShellApp::game_ended() {
    // The player is back from the game: the window need not wait for the crash scan.
    engine_.post([this] {
        if (!hidden_for_game_) return;
        hidden_for_game_ = false;
        engine_.window().present();
    });
}

void ShellApp::MainWindowHandle::unminimize() {
    engine_.post([this] { engine_.window().unminimize(); });
}

void ShellApp::MainWindowHandle::show() {
    engine_.post([this] { engine_.window().present(); });
}

void ShellApp::MainWindowHandle::set_focus() {
    engine_.post([this] { engine_.window().focus(); });
}

void ShellApp::MainWindowHandle::set_always_on_top(bool on) {
    engine_.post([this, on] { engine_.window().keep_above(on); });
}

void ShellApp::MainWindowHandle::request_user_attention() {
    engine_.post([this] { engine_.window().request_attention(); });
}

}  // namespace fh::shell
