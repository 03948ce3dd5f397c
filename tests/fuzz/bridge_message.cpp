// A message from the page through the bridge's real dispatch, as both shells hand it on: the
// text is read under the shared JSON rules, then invoked, emitted, or sent to the window. Every
// message gets exactly one answer, one that cannot be read the ordinary one, an emitted payload
// reaches the listeners unchanged, and every answer writes out as JSON that reads back.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/json.h"
#include "harness.h"
#include "shell/bridge_calls.h"

namespace {

using fh::fuzz::check;

// Commands that stay inside the scratch profile and answer at once. The others reach the
// network, start programs or answer from the pool; they are not the bridge's concern here.
const std::set<std::string> local_commands = {
    "load_settings", "save_settings", "log_ui_error", "open_logs",     "steam_state",
    "game",          "game_state",    "game_running", "pending_crash", "starter_found"};

struct Event {
    std::string name;
    nlohmann::ordered_json payload;
};

class RecordingApp final : public fh::AppHandle {
  public:
    fh::Window* find_window(std::string_view) override { return nullptr; }
    void send_event(std::string_view name, const nlohmann::ordered_json& payload) override {
        std::lock_guard lock(mutex_);
        events.push_back({std::string(name), payload});
    }
    fh::Result<void> open_url(const std::string&) override { return {}; }
    void exit(int) override {}
    void start_watch(std::function<void()>) override {}

    std::vector<Event> events;

  private:
    std::mutex mutex_;
};

class RecordingWindow final : public fh::shell::BridgeWindow {
  public:
    void minimize() override {}
    void close() override {}
    void start_move() override {}
    void toggle_maximized() override {}
    void pick_folder(const std::string&,
                     std::function<void(std::optional<std::string>)> done) override {
        done(std::nullopt);
    }
};

// The profile the commands see: folders of the scratch folder, and no programs to start.
void use_scratch_profile() {
    static const bool done = [] {
        auto home = fh::fuzz::scratch() / "home";
        fh::fuzz::clear_folder(home);
        fh::fuzz::clear_folder(fh::fuzz::scratch() / "no-programs");
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        ::setenv("PATH", (fh::fuzz::scratch() / "no-programs").c_str(), 1);
        return true;
    }();
    (void)done;
}

std::string text_field(const nlohmann::ordered_json& message, const char* key) {
    auto it = message.find(key);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    use_scratch_profile();
    auto text = fh::fuzz::bytes(data, size);
    auto message = fh::parse_json<nlohmann::ordered_json>(text);
    bool call = message && message->is_object();
    if (call && text_field(*message, "kind") == "invoke") {
        auto name = text_field(*message, "command");
        auto names = fh::command_names();
        bool known = std::find(names.begin(), names.end(), name) != names.end();
        if (known && !local_commands.contains(name)) return 0;
    }

    static fh::Runtime runtime;
    static const fh::Config config = fh::build_config();
    RecordingApp app;
    RecordingWindow window;
    std::vector<fh::Answer> answers;
    fh::shell::handle_message({app, config, runtime}, window, text,
                              [&](fh::Answer answer) { answers.push_back(std::move(answer)); });

    check(answers.size() == 1, "every message gets exactly one answer, at once");
    const auto& answer = answers.front();
    if (!call) {
        check(!answer && answer.error() == fh::shell::not_a_call_text,
              "a message that cannot be read gets the ordinary answer");
        check(app.events.empty(), "nothing is emitted for it");
        return 0;
    }
    if (text_field(*message, "kind") == "emit") {
        auto payload = message->find("payload");
        check(answer && answer->is_null(), "an emitted event is answered with null");
        check(app.events.size() == 1 && app.events[0].name == text_field(*message, "event") &&
                  app.events[0].payload ==
                      (payload == message->end() ? nlohmann::ordered_json() : *payload),
              "the payload reaches the listeners unchanged");
    }
    if (answer) {
        auto written = fh::shell::json_text(*answer);
        check(fh::parse_json<nlohmann::ordered_json>(written).has_value(),
              "an answer writes out as JSON that reads back");
    } else {
        check(!answer.error().empty(), "a failure says why");
    }
    return 0;
}
