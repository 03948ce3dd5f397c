#include "game/play.h"

#include <fmt/format.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/text.h"
#include "data/client_package.h"
#include "data/data_folder.h"
#include "data/ets2.h"
#include "game/starter.h"
#include "game/watch.h"
#include "platform/credentials.h"
#include "platform/files.h"
#include "steam/install.h"
#include "web/http.h"

namespace fh {

namespace {

// A ticket answer is a few hundred bytes; anything past this is not one.
constexpr std::size_t ticket_answer_cap = 1 << 20;

// What the site's ticket answer gives the starter.
struct GameTicket {
    std::string ticket;
    std::string name;
    std::string handle;
};

// Read leniently: nothing without a `ticket` string; a `name` that is missing or not a string
// is "Driver", a `handle` of that kind is empty.
std::optional<GameTicket> read_game_ticket(const nlohmann::json& answer) {
    if (!answer.is_object()) return std::nullopt;
    auto ticket = answer.find("ticket");
    if (ticket == answer.end() || !ticket->is_string()) return std::nullopt;
    GameTicket game{ticket->get<std::string>(), "Driver", ""};
    if (auto name = answer.find("name"); name != answer.end() && name->is_string())
        game.name = name->get<std::string>();
    if (auto handle = answer.find("handle"); handle != answer.end() && handle->is_string())
        game.handle = handle->get<std::string>();
    return game;
}

// `game` is the game's executable as the starter names paths.
std::vector<std::string> starter_arguments(const PlayRequest& request, const GameTicket& ticket,
                                           const std::optional<std::string>& game) {
    using namespace client_package;
    std::vector<std::string> args = {
        std::string(server_argument),       fmt::format("{}:{}", request.host, request.port),
        std::string(name_argument),         ticket.name,
        std::string(ticket_stdin_argument),
    };
    auto add = [&args](std::string_view argument, std::string value) {
        args.emplace_back(argument);
        args.push_back(std::move(value));
    };
    if (!ticket.handle.empty()) add(handle_argument, ticket.handle);
    if (game) add(game_argument, *game);
    if (request.options) {
        if (auto options = trim_white_space(*request.options); !options.empty()) {
            add(options_argument, std::string(options));
        }
    }
    return args;
}

}  // namespace

Result<void> play(AppHandle& app, const Config& config, const PlayRequest& request,
                  CrashScan crashes_pending) {
    auto stored = platform::read_token();
    if (!stored) return fail(stored.error());
    if (!*stored) return fail("sign_in");
    const auto& token = *stored;
    auto starter = find_game_starter();
    if (!starter) return fail("not_installed");
    auto client = web::Client::make(config);
    if (!client) return fail(client.error());

    web::Request ticket_request;
    ticket_request.method = "POST";
    ticket_request.url = client->site_url("/api/v1/launcher/ticket");
    ticket_request.bearer = *token;
    ticket_request.body_cap = ticket_answer_cap;
    auto response = client->send(ticket_request);
    auto refused = [] {
        (void)platform::delete_token();
        return fail("sign_in");
    };
    if (!response) {
        const auto& failure = response.error();
        if (failure.fault == web::Fault::no_answer) return fail(web::no_answer_text(failure));
        // The status counts before the body: a refused token is refused whatever follows it.
        if (failure.head && failure.head->status == 401) return refused();
        return fail(failure.text);
    }
    if (response->status() == 401) return refused();
    auto body = response->json();
    if (!body) return fail(web::decode_error_text);
    auto ticket = read_game_ticket(*body);
    if (!ticket) return fail("The website gave no game ticket.");

    std::optional<std::filesystem::path> folder;
    if (request.game_folder) folder = utf8_path(*request.game_folder);
    auto context = platform::starter_context(resolve_game_folder(folder));
    auto launch = platform::prepare_game_starter(*starter, context);
    if (!launch) return fail(fmt::format(starter_could_not_run, launch.error()));

    std::optional<std::string> game;
    // Piece by piece, so the folder's own separators stay as they are.
    if (context.game_folder) {
        game = platform::starter_path_text(
            *launch, *context.game_folder / "bin" / "win_x64" / ets2::executable_name);
    }
    auto started =
        run_game_starter(*launch, starter_arguments(request, *ticket, game), ticket->ticket);
    if (!started) return started;
    start_game_watch(app, std::move(crashes_pending));
    return {};
}

}  // namespace fh
