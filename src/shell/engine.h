#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "shell/bridge_calls.h"

namespace fh::shell {

// The launcher's one window as a toolkit makes it: what the page's calls reach, and what the
// commands ask of the main window. Window thread only.
class EngineWindow : public BridgeWindow {
  public:
    virtual void unminimize() = 0;
    // Shows the window, also after hide(), and brings it forward.
    virtual void present() = 0;
    virtual void hide() = 0;
    // Brings the window forward with the keyboard focus in the page.
    virtual void focus() = 0;
    virtual void keep_above(bool on) = 0;
    virtual void request_attention() = 0;
};

// What the shell's shared parts run on: a toolkit's window, its event loop and its web view's
// way to the page.
class Engine {
  public:
    virtual ~Engine() = default;
    virtual EngineWindow& window() = 0;
    // Runs the task on the window thread after every task posted before it; from any thread.
    virtual void post(std::function<void()> task) = 0;
    // Delivers an event to the page's listeners; window thread only.
    virtual void emit(std::string_view event, const nlohmann::ordered_json& payload) = 0;
    // Ends the event loop; window thread only.
    virtual void quit() = 0;
};

}  // namespace fh::shell
