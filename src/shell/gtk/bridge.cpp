#include "shell/gtk/bridge.h"

#include <fmt/format.h>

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

void Bridge::attach(WebKitUserContentManager* content) {
    g_signal_connect(content, fmt::format("script-message-received::{}", handler_name).c_str(),
                     G_CALLBACK(received), this);
    webkit_user_content_manager_register_script_message_handler(content, handler_name);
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

void Bridge::received(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    char* text = jsc_value_to_string(value);
    // Ordered, so an emitted payload reaches the listeners with its keys as the page wrote them.
    auto message = nlohmann::ordered_json::parse(text, nullptr, false);
    g_free(text);
    if (message.is_object()) static_cast<Bridge*>(self)->handle(message);
}

void Bridge::handle(const nlohmann::ordered_json& message) {
    std::string id = text_field(message, "id");
    if (id.empty()) return;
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

void Bridge::invoke(const std::string& id, const nlohmann::ordered_json& message) {
    std::string command = text_field(message, "command");
    auto args = message.find("args");
    nlohmann::json arguments = nlohmann::json::object();
    if (args != message.end() && !args->is_null()) arguments = nlohmann::json(*args);
    bool known = handle_command(context_, command, arguments,
                                [this, id](Answer result) { answer(id, result); });
    if (!known) answer(id, fail(fmt::format("command {} not found", command)));
}

void Bridge::window_operation(const std::string& id, const std::string& op) {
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

void Bridge::pick_folder(const std::string& id, const nlohmann::ordered_json& message) {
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

void Bridge::answer(const std::string& id, const Answer& result) {
    std::string call = result ? fmt::format("resolve({},{})", dump(id), dump(*result))
                              : fmt::format("reject({},{})", dump(id), dump(result.error()));
    std::string script = "window.__FERNHAULERS_HOST__." + call + ";";
    // Answers of asynchronous commands come from the pool; the web view is the window
    // thread's alone.
    post_to_window_thread([this, script = std::move(script)] { window_.evaluate(script); });
}

}  // namespace fh::shell::gtk
