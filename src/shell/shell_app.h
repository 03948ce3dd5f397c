#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/app_handle.h"
#include "core/config.h"
#include "shell/engine.h"

namespace fh::shell {

// The application handle of the shell. Every member may be called from any thread; work that
// touches the window or the page is posted to the window thread in the order it was asked for.
class ShellApp final : public AppHandle {
  public:
    ShellApp(Engine& engine, const Config& config);

    Window* find_window(std::string_view label) override;
    void send_event(std::string_view name, const nlohmann::ordered_json& payload) override;
    Result<void> open_url(const std::string& url) override;
    void exit(int code) override;
    void start_watch(std::function<void()> watch) override;
    void hide_while_game_runs() override;
    void game_ended() override;

    // The exit code asked for, or 0 when the window was closed. Window thread only.
    int exit_code() const { return exit_code_; }

  private:
    class MainWindowHandle final : public Window {
      public:
        explicit MainWindowHandle(Engine& engine) : engine_(engine) {}
        void unminimize() override;
        void show() override;
        void set_focus() override;
        void set_always_on_top(bool on) override;
        void request_user_attention() override;

      private:
        Engine& engine_;
    };

    Engine& engine_;
    MainWindowHandle handle_;
    std::string site_url_;
    // Pages off the site the page may open: the community's Discord.
    std::vector<std::string> links_;
    int exit_code_ = 0;
    // Game watches that have not ended; the window stays hidden for a game while one runs.
    std::atomic<int> watches_ = 0;
    bool hidden_for_game_ = false;  // window thread only
};

}  // namespace fh::shell
