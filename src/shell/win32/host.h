#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/commands.h"
#include "shell/bridge.h"
#include "shell/engine.h"
#include "shell/win32/com_object.h"
#include "shell/win32/recoveries.h"
#include "shell/win32/runtime.h"
#include "shell/win32/webview2_com.h"
#include "shell/win32/window.h"

namespace fh::shell::win32 {

// The host's own origin, where the page is served from the asset table. A ".localhost" name
// never leaves the machine, and https makes the page a secure context.
inline constexpr const char* app_origin = "https://fernhaulers.localhost";
// Where development builds with --automation let a test drive the web view.
inline constexpr int automation_port = 9222;

struct HostOptions {
    bool development = false;
    bool automation = false;
    std::wstring user_data_folder;
    int runtime_kind = runtime_installed;
    std::string content_policy;
};

// The WebView2 engine: the web view inside the main window, which serves the page from the
// asset table, refuses every other navigation and every new window, and carries the bridge
// over web messages; and the window thread's message loop. Window thread only, except post().
class Host final : public Engine {
  public:
    Host(MainWindow& window, HostOptions options);
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Starts creating the web view, whose page's calls go to `bridge`; `failed` is called,
    // once, if that fails later. Fails at once with the reason when the runtime refuses to
    // start.
    std::string start(webview2::CreateEnvironmentEntry entry, Bridge& bridge,
                      std::function<void(std::string)> failed);

    EngineWindow& window() override { return window_; }
    void post(std::function<void()> task) override;
    void emit(std::string_view event, const nlohmann::ordered_json& payload) override;
    void quit() override;

  private:
    HRESULT create_environment();
    HRESULT environment_ready(HRESULT error, webview2::ICoreWebView2Environment* environment);
    HRESULT controller_ready(HRESULT error, webview2::ICoreWebView2Controller* controller);
    void configure();
    void serve(webview2::ICoreWebView2WebResourceRequestedEventArgs* args);
    void received(webview2::ICoreWebView2WebMessageReceivedEventArgs* args);
    void key_pressed(webview2::ICoreWebView2AcceleratorKeyPressedEventArgs* args);
    // Sends a JSON message to the page, if there still is one.
    void send(const nlohmann::ordered_json& message);
    void fail(std::string reason);
    // Recovers from a browser or renderer process that ended, a bounded number of times.
    void process_failed(int kind);
    // The old browser has let go of the profile: the new environment, controller and page.
    void browser_gone();

    MainWindow& window_;
    Bridge* bridge_ = nullptr;
    HostOptions options_;
    std::function<void(std::string)> failed_;
    webview2::CreateEnvironmentEntry entry_ = nullptr;
    // Three new starts a minute; a fourth ends the launcher.
    Recoveries recoveries_{3, std::chrono::minutes(1)};
    // A browser that ended still holds the profile until its processes are gone; the new
    // environment waits for that.
    bool awaiting_exit_ = false;
    webview2::Ref<webview2::ICoreWebView2Environment> environment_;
    webview2::Ref<webview2::ICoreWebView2Controller> controller_;
    webview2::Ref<webview2::ICoreWebView2> view_;
};

}  // namespace fh::shell::win32
