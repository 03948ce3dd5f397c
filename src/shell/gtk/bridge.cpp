#include "shell/gtk/bridge.h"

#include <fmt/format.h>

#include <utility>

#include "shell/bridge_script.h"
#include "shell/gtk/folder_picker.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/transport_script.h"

namespace fh::shell::gtk {

namespace {

constexpr const char* handler_name = "fernhaulers";

}  // namespace

Bridge::Reply::Reply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(JSC_CONTEXT(g_object_ref(context))) {}

Bridge::Reply::Reply(Reply&& other) noexcept
    : reply_(std::exchange(other.reply_, nullptr)),
      context_(std::exchange(other.context_, nullptr)) {}

Bridge::Reply::~Reply() {
    // A reply dropped unsent settles the page's call with undefined.
    if (reply_) webkit_script_message_reply_unref(reply_);
    if (context_) g_object_unref(context_);
}

void Bridge::Reply::send(const Answer& answer) {
    if (!answer) {
        webkit_script_message_reply_return_error_message(reply_, answer.error().c_str());
        return;
    }
    // The page parses the text; a string crosses the process boundary cheaper than a value.
    JSCValue* value = jsc_value_new_string(context_, json_text(*answer).c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
}

void Bridge::attach(WebKitUserContentManager* content) {
    g_signal_connect(content,
                     fmt::format("script-message-with-reply-received::{}", handler_name).c_str(),
                     G_CALLBACK(received), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name,
                                                                           nullptr);
    std::string source = fmt::format("({})({});", bridge_script, transport_script);
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

std::string Bridge::emit_script(std::string_view event, const nlohmann::ordered_json& payload) {
    return fmt::format("window.__FERNHAULERS_HOST__.emit({},{});", json_text(std::string(event)),
                       json_text(payload));
}

gboolean Bridge::received(WebKitUserContentManager*, JSCValue* value,
                          WebKitScriptMessageReply* reply, gpointer self) {
    auto* bridge = static_cast<Bridge*>(self);
    CallId id = ++bridge->last_call_;
    bridge->calls_.emplace(id, Reply(reply, jsc_value_get_context(value)));
    std::string message;
    if (jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        message = text;
        g_free(text);
    }
    handle_message(bridge->context_, bridge->operations_, message,
                   [bridge, id](Answer result) { bridge->answer(id, std::move(result)); });
    return TRUE;
}

void Bridge::Operations::pick_folder(const std::string& title,
                                     std::function<void(std::optional<std::string>)> done) {
    pick_folder_async(window_.gtk_window(), title, std::move(done));
}

void Bridge::answer(CallId id, Answer result) {
    post_to_window_thread([this, id, result = std::move(result)] {
        auto call = calls_.find(id);
        if (call == calls_.end()) return;
        call->second.send(result);
        calls_.erase(call);
    });
}

}  // namespace fh::shell::gtk
