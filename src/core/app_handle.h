#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "core/result.h"

namespace fh {

inline constexpr const char* main_window_label = "main";

// A window of the launcher. Every operation may be called from any thread.
class Window {
  public:
    virtual ~Window() = default;
    virtual void unminimize() = 0;
    virtual void show() = 0;
    virtual void set_focus() = 0;
    virtual void set_always_on_top(bool on) = 0;
    virtual void request_user_attention() = 0;
};

// What commands and the game watch may ask of the application. The shell, the CLI and the
// tests each implement it; every member may be called from any thread.
class AppHandle {
  public:
    virtual ~AppHandle() = default;
    // The window with this label, or null when there is none; it lives as long as the handle.
    virtual Window* find_window(std::string_view label) = 0;
    // Delivers an event to every window; events reach the page in the order they were sent.
    virtual void send_event(std::string_view name, const nlohmann::ordered_json& payload) = 0;
    // Opens a URL in the system's browser; fails with the shell's description.
    virtual Result<void> open_url(const std::string& url) = 0;
    // Ends the application with this exit code.
    virtual void exit(int code) = 0;
    // Runs a game watch on a thread of its own. The launcher never waits for one: a watch
    // ends by itself or with the process. A one-shot run (the CLI) waits for it before exiting.
    virtual void start_watch(std::function<void()> watch) {
        std::thread(std::move(watch)).detach();
    }
    // Hides the main window until every game watch running now has ended, or the game of one
    // has, then shows it again; nothing when no watch runs. An application without a window
    // has nothing to hide.
    virtual void hide_while_game_runs() {}
    // A watched game has ended; its crash evidence may still be on its way. From the watch.
    virtual void game_ended() {}
};

}  // namespace fh
