#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/commands.h"

namespace fh::shell {

// What the page's window operations and folder picker reach in a shell; window thread only.
class BridgeWindow {
  public:
    virtual ~BridgeWindow() = default;
    virtual void minimize() = 0;
    virtual void close() = 0;
    // A native move from the primary-button press the page is handling now.
    virtual void start_move() = 0;
    virtual void toggle_maximized() = 0;
    // Shows the folder chooser; `done` gets the folder, or nothing when the player cancels.
    virtual void pick_folder(const std::string& title,
                             std::function<void(std::optional<std::string>)> done) = 0;
};

// What a message that cannot be read as a call is answered.
inline constexpr const char* not_a_call_text = "The launcher takes calls as JSON objects.";

// Runs one call of the page's bridge (bridge.js), given as the JSON text it sent, on the
// window thread. `answer` gets exactly one answer: now, or later from another thread. Text
// that is not a JSON object, or nests deeper than the shared JSON reader takes, is answered
// with `not_a_call_text`.
void handle_message(const Context& context, BridgeWindow& window, std::string_view text,
                    Responder answer);

// The JSON text of a value for the page, invalid UTF-8 replaced.
std::string json_text(const nlohmann::ordered_json& value);

}  // namespace fh::shell
