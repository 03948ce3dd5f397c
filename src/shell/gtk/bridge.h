#pragma once

#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/commands.h"
#include "shell/gtk/window.h"

namespace fh::shell::gtk {

// The page's side of the bridge (bridge.js) and the host's: calls arrive as JSON messages
// through the web view's message handler and are answered by evaluating resolve or reject.
class Bridge {
  public:
    Bridge(MainWindow& window, const Context& context) : window_(window), context_(context) {}
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // Injects the bridge script and takes the page's messages; before the page loads.
    void attach(WebKitUserContentManager* content);

    // The script that delivers an event to the page's listeners.
    static std::string emit_script(std::string_view event, const nlohmann::ordered_json& payload);

  private:
    static void received(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    void handle(const nlohmann::ordered_json& message);
    void invoke(const std::string& id, const nlohmann::ordered_json& message);
    void window_operation(const std::string& id, const std::string& op);
    void pick_folder(const std::string& id, const nlohmann::ordered_json& message);
    // Answers a call; from any thread.
    void answer(const std::string& id, const Answer& answer);

    MainWindow& window_;
    Context context_;
};

}  // namespace fh::shell::gtk
