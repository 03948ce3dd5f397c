#include "game/play.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "account.h"
#include "client_release.h"
#include "core/text.h"
#include "platform/child_process.h"
#include "platform/credentials.h"
#include "steam_fixture.h"
#include "support/fake_app.h"
#include "support/keyring.h"
#include "support/pe_fixture.h"
#include "support/sandbox.h"
#include "support/test_site.h"
#include "web/http.h"

namespace fh {
namespace {

using nlohmann::json;

const char* ticket_path = "/api/v1/launcher/ticket";

std::filesystem::path cli_program() {
    return std::filesystem::path(FH_BINARY_DIR) / "tools/cli/fernhaulers-cli";
}

void make_executable(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    test::Sandbox::write(path, text);
    ::chmod(path.c_str(), 0755);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

// A signed-in sandbox profile against the stand-in site, with a game starter in the client
// folder that records its command line and standard input.
class KeyringPlay : public test::KeyringTest {
  protected:
    std::string sign_in() {
        auto token = site->accounts().issue_token();
        EXPECT_TRUE(platform::store_token(token));
        return token;
    }

    std::filesystem::path record() const { return sandbox.root() / "record"; }

    // A starter that records what it got and then runs `ending` (by default: says "ok").
    void install_starter_at(const std::filesystem::path& where, const std::string& ending) {
        make_executable(where, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                   record().string() + ".args'\ncat > '" + record().string() +
                                   ".stdin'\n" + ending + "\n");
    }
    void install_starter(const std::string& ending = "echo ok") {
        install_starter_at(client_starter(), ending);
    }
    std::filesystem::path client_starter() const {
        return sandbox.data() / "client/Fernhaulers.exe";
    }

    bool starter_ran() const { return std::filesystem::exists(record().string() + ".args"); }
    std::vector<std::string> received_args() const {
        return lines(test::Sandbox::read(record().string() + ".args"));
    }
    std::string received_input() const { return test::Sandbox::read(record().string() + ".stdin"); }

    Answer play(json args = {{"host", "127.0.0.1"}, {"port", 27015}}) {
        return test::call(app, "play", args, site.config());
    }

    test::Sandbox sandbox;
    test::TestSite site;
    test::FakeApp app;
};

TEST_F(KeyringPlay, TicketFromTheSiteReachesTheStarter) {
    auto token = sign_in();
    install_starter();
    auto answer = play();
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(answer->is_null());
    EXPECT_EQ(app.watches_started(), 1u);

    auto requests = site->requests("POST", ticket_path);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bearer(), token);
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(received_args(),
              (std::vector<std::string>{"--server", "127.0.0.1:27015", "--name", "Deniz Aydın",
                                        "--ticket-stdin", "--handle", "deniz.aydin"}));
    auto input = received_input();
    EXPECT_TRUE(input.starts_with("gt_")) << input;
    EXPECT_TRUE(input.ends_with("\n"));
    EXPECT_EQ(input.find('\n'), input.size() - 1);
}

TEST_F(KeyringPlay, CommandLineFromTicketAnswerAndArguments) {
    sign_in();
    install_starter();
    auto game = sandbox.root() / "Games/Euro Truck Simulator 2";
    test::Sandbox::write(game / "bin/win_x64/eurotrucks2.exe", "MZ");
    const std::vector<std::string> plain = {"--server", "10.0.0.5:0", "--name"};
    struct Case {
        json ticket;
        json args;
        std::vector<std::string> tail;  // after "--server", "10.0.0.5:0", "--name"
    };
    const Case cases[] = {
        {{{"ticket", "t1"}}, json::object(), {"Driver", "--ticket-stdin"}},
        {{{"ticket", "t1"}, {"name", 42}, {"handle", ""}},
         json::object(),
         {"Driver", "--ticket-stdin"}},
        {{{"ticket", "t1"}, {"name", ""}, {"handle", 7}, {"extra", true}},
         json::object(),
         {"", "--ticket-stdin"}},
        {{{"ticket", "t1"}, {"name", "Ada"}, {"handle", "ada"}},
         {{"options", "  -nointro  -force_mp  "}},
         {"Ada", "--ticket-stdin", "--handle", "ada", "--options", "-nointro  -force_mp"}},
        {{{"ticket", "t1"}, {"name", "Ada"}},
         {{"options", " \t "}, {"gameFolder", nullptr}},
         {"Ada", "--ticket-stdin"}},
        {{{"ticket", "t1"}, {"name", "Ada"}},
         {{"gameFolder", game.string()}, {"options", "-x"}},
         {"Ada", "--ticket-stdin", "--game", (game / "bin/win_x64/eurotrucks2.exe").string(),
          "--options", "-x"}},
        {{{"ticket", "t1"}, {"name", "Ada"}},
         {{"gameFolder", (sandbox.root() / "Games").string()}},
         {"Ada", "--ticket-stdin"}},
    };
    for (const auto& c : cases) {
        site->script("POST", ticket_path, site::Reply::json(c.ticket));
        json args = c.args;
        args["host"] = "10.0.0.5";
        args["port"] = 0;
        auto answer = play(args);
        ASSERT_TRUE(answer) << answer.error();
        auto expected = plain;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(received_args(), expected) << c.ticket.dump() << " " << c.args.dump();
        EXPECT_EQ(received_input(), "t1\n");
    }
}

TEST_F(KeyringPlay, RefusedBeforeAnyRequest) {
    install_starter();
    auto no_token = play();
    ASSERT_FALSE(no_token);
    EXPECT_EQ(no_token.error(), "sign_in");

    sign_in();
    for (const json& port : {json(70000), json("27015"), json(-1), json(27015.5), json(nullptr)}) {
        auto answer = play({{"host", "127.0.0.1"}, {"port", port}});
        ASSERT_FALSE(answer) << port.dump();
        EXPECT_NE(answer.error().find("port"), std::string::npos) << answer.error();
    }
    std::filesystem::remove(client_starter());
    auto no_starter = play();
    ASSERT_FALSE(no_starter);
    EXPECT_EQ(no_starter.error(), "not_installed");

    EXPECT_TRUE(site->requests().empty());
    EXPECT_FALSE(starter_ran());
    EXPECT_EQ(app.watches_started(), 0u);
}

TEST_F(KeyringPlay, TicketRequestFailures) {
    install_starter();
    auto token = sign_in();
    struct Case {
        site::Reply reply;
        std::string failure;
    };
    const Case cases[] = {
        {site::Reply::json({{"error", "maintenance"}}, 500), "The website gave no game ticket."},
        {site::Reply::json({{"ticket", 17}}), "The website gave no game ticket."},
        {site::Reply::json(json::array({"t1"})), "The website gave no game ticket."},
        {site::Reply::text(200, "<html>busy</html>"), web::decode_error_text},
    };
    for (const auto& c : cases) {
        site->script("POST", ticket_path, c.reply);
        auto answer = play();
        ASSERT_FALSE(answer) << c.failure;
        EXPECT_EQ(answer.error(), c.failure);
    }
    EXPECT_EQ(platform::read_token(), token);

    auto offline = site.config();
    offline.site_url = "https://127.0.0.1:1";
    auto unreachable = test::call(app, "play", {{"host", "127.0.0.1"}, {"port", 27015}}, offline);
    ASSERT_FALSE(unreachable);
    EXPECT_EQ(failure_sentence(unreachable.error()), "The website could not be reached.");

    EXPECT_FALSE(starter_ran());
    EXPECT_EQ(app.watches_started(), 0u);
}

TEST_F(KeyringPlay, UnknownTokenSignsOut) {
    auto token = sign_in();
    site->accounts().revoke(token);
    install_starter();
    auto answer = play();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "sign_in");
    EXPECT_EQ(platform::read_token(), std::nullopt);
    EXPECT_EQ(site->requests("POST", ticket_path).size(), 1u);
    EXPECT_FALSE(starter_ran());
}

TEST_F(KeyringPlay, StarterVerdictIsTheAnswer) {
    sign_in();
    install_starter("echo 'error: Steam is not running.'; exit 1");
    auto answer = play();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "Steam is not running.");
    EXPECT_EQ(app.watches_started(), 0u);
}

// The launcher's own folder is only known to a real launcher process: the CLI, copied into the
// sandbox with a starter beside it.
TEST_F(KeyringPlay, StarterBesideTheExecutableWins) {
    sign_in();
    auto cli = sandbox.root() / "launcher/fernhaulers-cli";
    std::filesystem::create_directories(cli.parent_path());
    std::filesystem::copy_file(cli_program(), cli);
    auto run_cli = [&](const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--site", site->url(), "--ca-file", site->ca_file()};
        all.insert(all.end(), args.begin(), args.end());
        auto run = platform::run_child(cli, all, "");
        EXPECT_TRUE(run) << run.error();
        return run ? run->output : std::string();
    };
    EXPECT_EQ(run_cli({"starter_found"}), "ok false\n");
    std::filesystem::create_directories(client_starter());
    EXPECT_EQ(run_cli({"starter_found"}), "ok false\n");
    std::filesystem::remove(client_starter());

    install_starter("echo 'error: from the client folder'");
    EXPECT_EQ(run_cli({"starter_found"}), "ok true\n");
    install_starter_at(cli.parent_path() / "Fernhaulers.exe", "echo 'error: from beside'");
    EXPECT_EQ(run_cli({"play", R"({"host":"127.0.0.1","port":27015})"}), "err \"from beside\"\n");
}

// A launcher whose own file is what the starter is called, by a copy of that name or by a hard
// link of another name, never runs itself as the starter: Play would open a second launcher.
TEST_F(KeyringPlay, TheLauncherItselfIsNeverItsStarter) {
    sign_in();
    auto named = sandbox.root() / "named/Fernhaulers.exe";
    std::filesystem::create_directories(named.parent_path());
    std::filesystem::copy_file(cli_program(), named);
    auto linked = sandbox.root() / "linked/fernhaulers-cli";
    std::filesystem::create_directories(linked.parent_path());
    std::filesystem::copy_file(cli_program(), linked);
    std::filesystem::create_hard_link(linked, linked.parent_path() / "Fernhaulers.exe");
    auto run_cli = [&](const std::filesystem::path& cli, const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--site", site->url(), "--ca-file", site->ca_file()};
        all.insert(all.end(), args.begin(), args.end());
        auto run = platform::run_child(cli, all, "");
        EXPECT_TRUE(run) << run.error();
        return run ? run->output : std::string();
    };
    for (const auto& cli : {named, linked}) {
        EXPECT_EQ(run_cli(cli, {"starter_found"}), "ok false\n") << cli;
        EXPECT_EQ(run_cli(cli, {"play", R"({"host":"127.0.0.1","port":27015})"}),
                  "err \"not_installed\"\n")
            << cli;
    }
    EXPECT_TRUE(site->requests("POST", ticket_path).empty());

    install_starter("echo 'error: from the client folder'");
    for (const auto& cli : {named, linked}) {
        EXPECT_EQ(run_cli(cli, {"starter_found"}), "ok true\n") << cli;
        EXPECT_EQ(run_cli(cli, {"play", R"({"host":"127.0.0.1","port":27015})"}),
                  "err \"from the client folder\"\n")
            << cli;
    }
}

// The whole play as the demo shows it: the stand-in starter starts a stand-in game, the game
// ends leaving a dump, and the CLI reports the crash before it exits.
TEST_F(KeyringPlay, StandInGameCrashIsReported) {
    sign_in();
    make_executable(client_starter(), site::starter_script());
    sandbox.set_env("FH_STAND_IN_GAME_SECONDS", "1");
    sandbox.set_env("FH_STAND_IN_CRASH", "1");
    auto run = platform::run_child(
        cli_program(),
        {"--site", site->url(), "--ca-file", site->ca_file(), "play",
         R"({"host":"127.0.0.1","port":27015,"gameFolder":null,"options":" -nointro "})"},
        "");
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->output, "ok null\nevent crash-found null\n");
    EXPECT_EQ(run->exit_code, 0);
    EXPECT_EQ(site->requests("POST", ticket_path).size(), 1u);
}

// A Windows starter with no Steam library to run it in: nothing runs and the player is told
// what is missing.
TEST_F(KeyringPlay, WindowsStarterWithoutTheGameInSteam) {
    sign_in();
    test::write_pe_with_version(client_starter(), {0, 3, 1, 0}, {0, 3, 1, 0});
    auto answer = play();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(),
              "The game starter could not run: it is a Windows program, and the game was not "
              "found in a Steam library whose Proton prefix it could run in.");
    EXPECT_EQ(app.watches_started(), 0u);
}

// A stand-in for Proton's script: records how it was called, then runs the stand-in starter
// kept beside it in place of the Windows program it was given. As inside the prefix, the
// starter's local application data is the prefix user's.
const char* stand_in_proton = R"sh(#!/bin/sh
here=$(dirname "$0")
env > "$here/called.env"
for a in "$@"; do printf '%s\n' "$a"; done > "$here/called.args"
[ "$1" = run ] || { echo "error: the stand-in Proton got $1"; exit 1; }
shift 2
XDG_DATA_HOME=$STEAM_COMPAT_DATA_PATH/pfx/drive_c/users/steamuser/AppData/Local \
    exec "$here/starter" "$@"
)sh";

// A Linux player's play: the package's starter is a Windows program and the game is installed
// through Steam, which runs it with Proton 9. The starter runs in the game's prefix through
// that tool, the stand-in game's crash evidence written inside the prefix reaches the
// launcher, and the report is uploaded.
TEST_F(KeyringPlay, WindowsStarterThroughProtonAndItsCrashReported) {
    sign_in();
    test::SteamFixture steam(sandbox);
    auto library = steam.library("Games/SteamLibrary");
    steam.steam_path(steam.steam());
    steam.library_list(test::library_list_of({steam.steam(), library}));
    auto game = steam.install_game(library);
    auto prefix = steam.make_prefix(library);
    steam.install_proton(steam.steam(), "Proton 8.0");
    auto tool = steam.install_proton(steam.steam(), "Proton 9.0", stand_in_proton);
    steam.compat_mapping(test::SteamFixture::mapping("227300", "proton_9"));
    make_executable(tool / "starter", site::starter_script());
    test::write_pe_with_version(client_starter(), {0, 3, 1, 0}, {0, 3, 1, 0});
    sandbox.set_env("FH_STAND_IN_GAME_SECONDS", "1");
    sandbox.set_env("FH_STAND_IN_CRASH", "1");
    // Left over in the launcher's own environment: the run's own value takes its place.
    sandbox.set_env("STEAM_COMPAT_DATA_PATH", "/elsewhere");
    const std::vector<std::string> site_args = {"--site", site->url(), "--ca-file",
                                                site->ca_file()};
    auto cli = [&](std::vector<std::string> args) {
        args.insert(args.begin(), site_args.begin(), site_args.end());
        return platform::run_child(cli_program(), args, "");
    };

    auto run = cli({"play", R"({"host":"127.0.0.1","port":27015,"gameFolder":null})"});
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->output, "ok null\nevent crash-found null\n");

    auto windows_game = "Z:" + game.string() + "/bin/win_x64/eurotrucks2.exe";
    std::replace(windows_game.begin(), windows_game.end(), '/', '\\');
    EXPECT_EQ(
        lines(test::Sandbox::read(tool / "called.args")),
        (std::vector<std::string>{"run", client_starter().string(), "--server", "127.0.0.1:27015",
                                  "--name", "Deniz Aydın", "--ticket-stdin", "--handle",
                                  "deniz.aydin", "--game", windows_game}));
    auto environment = lines(test::Sandbox::read(tool / "called.env"));
    auto has = [&](const std::string& entry) {
        return std::find(environment.begin(), environment.end(), entry) != environment.end();
    };
    EXPECT_TRUE(
        has("STEAM_COMPAT_DATA_PATH=" + (library / "steamapps/compatdata/227300").string()));
    EXPECT_FALSE(has("STEAM_COMPAT_DATA_PATH=/elsewhere"));
    EXPECT_TRUE(has("STEAM_COMPAT_CLIENT_INSTALL_PATH=" + steam.steam().string()));
    EXPECT_EQ(std::filesystem::read_symlink(test::SteamFixture::prefix_data(prefix)),
              sandbox.data());

    auto answered = cli({"answer_crash", R"({"sendReports":true,"gameFolder":null})"});
    ASSERT_TRUE(answered) << answered.error();
    EXPECT_EQ(answered->output, "ok null\n");
    auto sent = site->requests("POST", "/api/v1/launcher/crash");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].part("kind")->content, "game-crash");
}

}  // namespace
}  // namespace fh
