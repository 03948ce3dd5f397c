#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/commands.h"
#include "shell/bridge_calls.h"
#include "shell/gtk/window.h"

namespace fh::shell::gtk {

// The page's side of the bridge (bridge.js) and the host's: each call arrives as a JSON message
// through the web view's message handler and is answered through that message's reply, which
// settles the promise the page's postMessage returned.
class Bridge {
  public:
    Bridge(MainWindow& window, const Context& context) : operations_(window), context_(context) {}
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // Injects the bridge script and takes the page's messages; before the page loads.
    void attach(WebKitUserContentManager* content);

    // The script that delivers an event to the page's listeners.
    static std::string emit_script(std::string_view event, const nlohmann::ordered_json& payload);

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
    // The window operations and the folder picker, as the page's calls reach them.
    class Operations final : public BridgeWindow {
      public:
        explicit Operations(MainWindow& window) : window_(window) {}
        void minimize() override { window_.minimize(); }
        void close() override { window_.close(); }
        void start_move() override { window_.start_move(); }
        void toggle_maximized() override { window_.toggle_maximized(); }
        void pick_folder(const std::string& title,
                         std::function<void(std::optional<std::string>)> done) override;

      private:
        MainWindow& window_;
    };

    // Answers a call; from any thread. Answers take the window thread's queue, as events do,
    // so the page sees both in the order they were sent.
    void answer(CallId id, Answer answer);

    Operations operations_;
    Context context_;
    std::unordered_map<CallId, Reply> calls_;
    CallId last_call_ = 0;
};

}  // namespace fh::shell::gtk
