#include "shell/gtk/host.h"

#include <fmt/format.h>
#include <gtk/gtk.h>

#include <utility>

#include "shell/bridge_script.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/transport_script.h"

namespace fh::shell::gtk {

namespace {

constexpr const char* handler_name = "fernhaulers";

}  // namespace

Host::Reply::Reply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(JSC_CONTEXT(g_object_ref(context))) {}

Host::Reply::Reply(Reply&& other) noexcept
    : reply_(std::exchange(other.reply_, nullptr)),
      context_(std::exchange(other.context_, nullptr)) {}

Host::Reply::~Reply() {
    // A reply dropped unsent settles the page's call with undefined.
    if (reply_) webkit_script_message_reply_unref(reply_);
    if (context_) g_object_unref(context_);
}

void Host::Reply::send(const Answer& answer) {
    if (!answer) {
        webkit_script_message_reply_return_error_message(reply_, answer.error().c_str());
        return;
    }
    // The page parses the text; a string crosses the process boundary cheaper than a value.
    JSCValue* value = jsc_value_new_string(context_, json_text(*answer).c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
}

void Host::attach(WebKitUserContentManager* content, Bridge& bridge) {
    bridge_ = &bridge;
    g_signal_connect(content,
                     fmt::format("script-message-with-reply-received::{}", handler_name).c_str(),
                     G_CALLBACK(received), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name,
                                                                           nullptr);
    std::string source = fmt::format("({})({}, \"linux\");", bridge_script, transport_script);
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

void Host::post(std::function<void()> task) {
    post_to_window_thread(std::move(task));
}

void Host::emit(std::string_view event, const nlohmann::ordered_json& payload) {
    window_.evaluate(fmt::format("window.__FERNHAULERS_HOST__.emit({},{});",
                                 json_text(std::string(event)), json_text(payload)));
}

void Host::quit() {
    gtk_main_quit();
}

gboolean Host::received(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                        gpointer self) {
    auto* host = static_cast<Host*>(self);
    CallId id = ++host->last_call_;
    host->calls_.emplace(id, Reply(reply, jsc_value_get_context(value)));
    std::string message;
    if (jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        message = text;
        g_free(text);
    }
    host->bridge_->call(message, [host, id](const Answer& answer) {
        auto call = host->calls_.find(id);
        if (call == host->calls_.end()) return;
        call->second.send(answer);
        host->calls_.erase(call);
    });
    return TRUE;
}

}  // namespace fh::shell::gtk
