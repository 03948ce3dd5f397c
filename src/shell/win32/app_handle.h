#pragma once

#include <string>

#include "core/app_handle.h"
#include "core/config.h"
#include "shell/win32/host.h"
#include "shell/win32/window.h"

namespace fh::shell::win32 {

// The application handle of the Win32 shell. Every member may be called from any thread;
// work that touches the window is posted to the window thread in the order it was asked for.
class Win32App final : public AppHandle {
  public:
    Win32App(MainWindow& window, const Config& config);

    // The host that events go to; set once, before the event loop runs.
    void attach(Host& host) { host_ = &host; }

    Window* find_window(std::string_view label) override;
    void send_event(std::string_view name, const nlohmann::ordered_json& payload) override;
    Result<void> open_url(const std::string& url) override;
    void exit(int code) override;

    // The exit code asked for, or 0 when the window was closed. Window thread only.
    int exit_code() const { return exit_code_; }

  private:
    class MainWindowHandle final : public Window {
      public:
        explicit MainWindowHandle(MainWindow& window) : window_(window) {}
        void unminimize() override;
        void show() override;
        void set_focus() override;
        void set_always_on_top(bool on) override;
        void request_user_attention() override;

      private:
        MainWindow& window_;
    };

    MainWindow& window_;
    MainWindowHandle handle_;
    Host* host_ = nullptr;
    std::string site_url_;
    int exit_code_ = 0;
};

}  // namespace fh::shell::win32
