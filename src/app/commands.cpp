#include "app/commands.h"

#include <array>
#include <exception>

#include "core/arguments.h"
#include "crashes/answer.h"
#include "crashes/scan.h"
#include "data/game_process.h"
#include "data/settings.h"
#include "data/ui_log.h"
#include "game/compat.h"
#include "game/game_record.h"
#include "game/ping.h"
#include "game/play.h"
#include "game/starter.h"
#include "steam/install.h"
#include "updates/client_package.h"
#include "web/account.h"
#include "web/feed.h"
#include "web/sign_in.h"

namespace fh {

namespace {

enum class Runs { sync, async };

using Body = Answer (*)(const Context&, const Arguments&);

struct Command {
    std::string_view name;
    Runs runs;
    std::span<const ArgSpec> args;
    Body body;
};

constexpr std::array<ArgSpec, 0> no_args{};
constexpr std::array save_settings_args{ArgSpec{"json", ArgKind::string},
                                        ArgSpec{"autostart", ArgKind::boolean}};
constexpr std::array log_ui_error_args{ArgSpec{"message", ArgKind::string}};
constexpr std::array feed_args{ArgSpec{"lang", ArgKind::string}};
constexpr std::array game_args{ArgSpec{"path", ArgKind::optional_string}};
constexpr std::array play_args{
    ArgSpec{"host", ArgKind::string}, ArgSpec{"port", ArgKind::integer, 0, 65535},
    ArgSpec{"gameFolder", ArgKind::optional_string}, ArgSpec{"options", ArgKind::optional_string}};
constexpr std::array ping_args{ArgSpec{"host", ArgKind::string}};
constexpr std::array answer_crash_args{ArgSpec{"sendReports", ArgKind::boolean},
                                       ArgSpec{"gameFolder", ArgKind::optional_string}};

Answer done(Result<void> result) {
    if (!result) return fail(result.error());
    return nullptr;
}

const Command commands[] = {
    {"load_settings", Runs::sync, no_args,
     [](const Context&, const Arguments&) -> Answer {
         auto text = load_settings();
         return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
     }},
    {"save_settings", Runs::sync, save_settings_args,
     [](const Context&, const Arguments& a) -> Answer {
         return done(save_settings(a.string("json"), a.boolean("autostart")));
     }},
    {"log_ui_error", Runs::sync, log_ui_error_args,
     [](const Context&, const Arguments& a) -> Answer {
         return done(log_ui_error(a.string("message")));
     }},
    {"open_logs", Runs::sync, no_args,
     [](const Context&, const Arguments&) -> Answer { return done(open_logs()); }},
    {"feed", Runs::async, feed_args,
     [](const Context& c, const Arguments& a) -> Answer {
         return web::feed(c.config, a.string("lang"));
     }},
    {"sign_in", Runs::async, no_args,
     [](const Context& c, const Arguments&) -> Answer { return web::sign_in(c.app, c.config); }},
    {"account", Runs::async, no_args,
     [](const Context& c, const Arguments&) -> Answer { return web::account(c.config); }},
    {"sign_out", Runs::async, no_args,
     [](const Context& c, const Arguments&) -> Answer { return web::sign_out(c.config); }},
    {"steam_state", Runs::sync, no_args,
     [](const Context&, const Arguments&) -> Answer { return steam_state(); }},
    {"game", Runs::sync, game_args,
     [](const Context&, const Arguments& a) -> Answer {
         return game_record(a.optional_string("path"));
     }},
    {"send_compat", Runs::async, no_args,
     [](const Context& c, const Arguments&) -> Answer { return send_compat(c.config); }},
    {"play", Runs::async, play_args,
     [](const Context& c, const Arguments& a) -> Answer {
         return done(play(c.app, c.config,
                          {a.string("host"), static_cast<std::uint16_t>(a.integer("port")),
                           a.optional_string("gameFolder"), a.optional_string("options")},
                          // Asked only right after the watch saw no game.
                          [] { return !crashes::scan_crashes(false).empty(); }));
     }},
    {"starter_found", Runs::sync, no_args,
     [](const Context&, const Arguments&) -> Answer { return find_game_starter().has_value(); }},
    {"ping", Runs::async, ping_args,
     [](const Context&, const Arguments& a) -> Answer {
         auto round_trip = ping(a.string("host"));
         return round_trip ? nlohmann::json(*round_trip) : nlohmann::json(nullptr);
     }},
    {"game_state", Runs::sync, no_args,
     [](const Context&, const Arguments&) -> Answer { return game_state(); }},
    {"game_running", Runs::sync, no_args,
     [](const Context&, const Arguments&) -> Answer { return find_game_process().has_value(); }},
    {"pending_crash", Runs::sync, no_args,
     [](const Context&, const Arguments&) -> Answer { return crashes::pending_crash(); }},
    {"answer_crash", Runs::async, answer_crash_args,
     [](const Context& c, const Arguments& a) -> Answer {
         return done(crashes::answer_crash(c.config, a.boolean("sendReports"),
                                           [folder = a.optional_string("gameFolder")] {
                                               return installed_game_version(folder);
                                           }));
     }},
    {"update_status", Runs::async, no_args,
     [](const Context& c, const Arguments&) -> Answer {
         auto status = update_status(c.config);
         if (!status) return fail(status.error());
         return *status ? to_json(**status) : nlohmann::ordered_json(nullptr);
     }},
    {"apply_update", Runs::async, no_args,
     [](const Context& c, const Arguments&) -> Answer {
         auto launcher_ending = apply_update(c.app, c.config);
         if (!launcher_ending) return fail(launcher_ending.error());
         return *launcher_ending;
     }},
};

// Nothing may escape into the bridge: a throwing library becomes the call's failure.
Answer run(const Command& command, const Context& context, const nlohmann::json& arguments) {
    try {
        auto args = Arguments::read(command.name, command.args, arguments);
        if (!args) return fail(args.error());
        return command.body(context, *args);
    } catch (const std::exception& e) {
        return fail(e.what());
    } catch (...) {
        return fail("unexpected failure in command " + std::string(command.name));
    }
}

}  // namespace

bool handle_command(const Context& context, std::string_view name, const nlohmann::json& arguments,
                    Responder responder) {
    for (const auto& command : commands) {
        if (command.name != name) continue;
        if (command.runs == Runs::sync) {
            responder(run(command, context, arguments));
        } else {
            context.runtime.spawn([&command, context, arguments, responder = std::move(responder)] {
                responder(run(command, context, arguments));
            });
        }
        return true;
    }
    return false;
}

std::vector<std::string_view> command_names() {
    std::vector<std::string_view> names;
    for (const auto& command : commands)
        names.push_back(command.name);
    return names;
}

}  // namespace fh
