#include "shell/gtk/bridge.h"

#include <fmt/format.h>

#include <utility>

#include "shell/gtk/bridge_script.h"
#include "shell/gtk/folder_picker.h"
#include "shell/gtk/main_thread.h"

namespace fh::shell::gtk {

namespace {

constexpr const char* handler_name = "fernhaulers";

std::string dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string text_field(const nlohmann::ordered_json& message, const char* key) {
    auto it = message.find(key);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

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
    JSCValue* value = jsc_value_new_string(context_, dump(*answer).c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
}

void Bridge::attach(WebKitUserContentManager* content) {
    g_signal_connect(content,
                     fmt::format("script-message-with-reply-received::{}", handler_name).c_str(),
                     G_CALLBACK(received), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name,
                                                                           nullptr);
    std::string source(bridge_script);
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

std::string Bridge::emit_script(std::string_view event, const nlohmann::ordered_json& payload) {
    return fmt::format("window.__FERNHAULERS_HOST__.emit({},{});", dump(std::string(event)),
                       dump(payload));
}

gboolean Bridge::received(WebKitUserContentManager*, JSCValue* value,
                          WebKitScriptMessageReply* reply, gpointer self) {
    auto* bridge = static_cast<Bridge*>(self);
    CallId id = ++bridge->last_call_;
    bridge->calls_.emplace(id, Reply(reply, jsc_value_get_context(value)));
    nlohmann::ordered_json message;
    if (jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        // Ordered, so an emitted payload reaches the listeners with its keys as the page wrote
        // them.
        message = nlohmann::ordered_json::parse(text, nullptr, false);
        g_free(text);
    }
    if (message.is_object()) {
        bridge->handle(id, message);
    } else {
        bridge->answer(id, fail("The launcher takes calls as JSON objects."));
    }
    return TRUE;
}

void Bridge::handle(CallId id, const nlohmann::ordered_json& message) {
    std::string kind = text_field(message, "kind");
    if (kind == "invoke") {
        invoke(id, message);
    } else if (kind == "emit") {
        auto payload = message.find("payload");
        context_.app.send_event(text_field(message, "event"),
                                payload == message.end() ? nlohmann::ordered_json() : *payload);
        answer(id, nullptr);
    } else if (kind == "window") {
        window_operation(id, text_field(message, "op"));
    } else if (kind == "open") {
        auto opened = context_.app.open_url(text_field(message, "url"));
        answer(id, opened ? Answer(nullptr) : Answer(fail(opened.error())));
    } else if (kind == "pick") {
        pick_folder(id, message);
    } else {
        answer(id, fail(fmt::format("The launcher offers no operation {}.", dump(kind))));
    }
}

void Bridge::invoke(CallId id, const nlohmann::ordered_json& message) {
    std::string command = text_field(message, "command");
    auto args = message.find("args");
    nlohmann::json arguments = nlohmann::json::object();
    if (args != message.end() && !args->is_null()) arguments = nlohmann::json(*args);
    bool known = handle_command(context_, command, arguments,
                                [this, id](Answer result) { answer(id, std::move(result)); });
    if (!known) answer(id, fail(fmt::format("command {} not found", command)));
}

void Bridge::window_operation(CallId id, const std::string& op) {
    if (op == "minimize") {
        window_.minimize();
    } else if (op == "close") {
        window_.close();
    } else if (op == "startDragging") {
        window_.start_move();
    } else if (op == "toggleMaximize") {
        window_.toggle_maximized();
    } else {
        answer(id, fail(fmt::format("The window offers no operation {}.", dump(op))));
        return;
    }
    answer(id, nullptr);
}

void Bridge::pick_folder(CallId id, const nlohmann::ordered_json& message) {
    auto directory = message.find("directory");
    if (directory == message.end() || *directory != true) {
        answer(id, fail("Only folders can be picked."));
        return;
    }
    pick_folder_async(
        window_.gtk_window(), text_field(message, "title"),
        [this, id](std::optional<std::string> path) {
            answer(id, path ? nlohmann::ordered_json(*path) : nlohmann::ordered_json(nullptr));
        });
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
