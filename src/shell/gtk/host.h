#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/commands.h"
#include "shell/bridge.h"
#include "shell/engine.h"
#include "shell/gtk/window.h"

namespace fh::shell::gtk {

// The WebKitGTK engine: the main window's web view, GLib's main loop, and the bridge's
// transport. Each call arrives as a JSON message through the web view's message handler and
// is answered through that message's reply, which settles the promise the page's postMessage
// returned. Window thread only, except post().
class Host final : public Engine {
  public:
    explicit Host(MainWindow& window) : window_(window) {}
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Injects the bridge script and hands the page's messages to `bridge`; before the page
    // loads.
    void attach(WebKitUserContentManager* content, Bridge& bridge);

    EngineWindow& window() override { return window_; }
    void post(std::function<void()> task) override;
    void emit(std::string_view event, const nlohmann::ordered_json& payload) override;
    void quit() override;

  private:
    using CallId = std::uint64_t;

    // A call's reply and the script context its value is made in; window thread only.
    class Reply {
      public:
        Reply(WebKitScriptMessageReply* reply, JSCContext* context);
        Reply(Reply&& other) noexcept;
        Reply& operator=(Reply&&) = delete;
        ~Reply();
        void send(const Answer& answer);

      private:
        WebKitScriptMessageReply* reply_;
        JSCContext* context_;
    };

    static gboolean received(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);

    MainWindow& window_;
    Bridge* bridge_ = nullptr;
    // The replies are kept here rather than in the answers, which other threads let go of.
    std::unordered_map<CallId, Reply> calls_;
    CallId last_call_ = 0;
};

}  // namespace fh::shell::gtk
