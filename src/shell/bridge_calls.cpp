#include "shell/bridge_calls.h"

#include <fmt/format.h>

#include <utility>

#include "core/json.h"

namespace fh::shell {

namespace {

std::string text_field(const nlohmann::ordered_json& message, const char* key) {
    auto it = message.find(key);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void invoke(const Context& context, const nlohmann::ordered_json& message, Responder answer) {
    std::string command = text_field(message, "command");
    auto args = message.find("args");
    nlohmann::json arguments = nlohmann::json::object();
    if (args != message.end() && !args->is_null()) arguments = nlohmann::json(*args);
    auto responder = std::make_shared<Responder>(std::move(answer));
    bool known = handle_command(context, command, arguments,
                                [responder](Answer result) { (*responder)(std::move(result)); });
    if (!known) (*responder)(fail(fmt::format("command {} not found", command)));
}

void window_operation(const Context& context, BridgeWindow& window, const std::string& op,
                      const Responder& answer) {
    if (op == "hideWhileGameRuns") {
        context.app.hide_while_game_runs();
    } else if (op == "minimize") {
        window.minimize();
    } else if (op == "close") {
        window.close();
    } else if (op == "startDragging") {
        window.start_move();
    } else if (op == "toggleMaximize") {
        window.toggle_maximized();
    } else {
        answer(fail(fmt::format("The window offers no operation {}.", json_text(op))));
        return;
    }
    answer(nullptr);
}

void pick_folder(BridgeWindow& window, const nlohmann::ordered_json& message, Responder answer) {
    auto directory = message.find("directory");
    if (directory == message.end() || *directory != true) {
        answer(fail("Only folders can be picked."));
        return;
    }
    window.pick_folder(text_field(message, "title"), [answer = std::move(answer)](
                                                         std::optional<std::string> path) {
        answer(path ? nlohmann::ordered_json(*path) : nlohmann::ordered_json(nullptr));
    });
}

void handle_call(const Context& context, BridgeWindow& window,
                 const nlohmann::ordered_json& message, Responder answer) {
    std::string kind = text_field(message, "kind");
    if (kind == "invoke") {
        invoke(context, message, std::move(answer));
    } else if (kind == "emit") {
        auto payload = message.find("payload");
        context.app.send_event(text_field(message, "event"),
                               payload == message.end() ? nlohmann::ordered_json() : *payload);
        answer(nullptr);
    } else if (kind == "window") {
        window_operation(context, window, text_field(message, "op"), answer);
    } else if (kind == "open") {
        auto opened = context.app.open_url(text_field(message, "url"));
        answer(opened ? Answer(nullptr) : Answer(fail(opened.error())));
    } else if (kind == "pick") {
        pick_folder(window, message, std::move(answer));
    } else {
        answer(fail(fmt::format("The launcher offers no operation {}.", json_text(kind))));
    }
}

}  // namespace

std::string json_text(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void handle_message(const Context& context, BridgeWindow& window, std::string_view text,
                    Responder answer) {
    // The shared reader's depth rule: converting and copying a value recurses once a level,
    // and the page's message is read whole before anything looks at it. Ordered, so an
    // emitted payload reaches the listeners with its keys as the page wrote them.
    auto message = parse_json<nlohmann::ordered_json>(text);
    if (!message || !message->is_object()) {
        answer(fail(not_a_call_text));
        return;
    }
    handle_call(context, window, *message, std::move(answer));
}

}  // namespace fh::shell
