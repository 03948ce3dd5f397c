// The game commands as a terminal user runs them: fernhaulers-cli in a sandboxed profile with
// a Steam library.
#include <gtest/gtest.h>
#include <stdio.h>

#include <nlohmann/json.hpp>

#include "game/steam_fixture.h"
#include "support/pe_fixture.h"
#include "support/run_cli.h"
#include "support/sandbox.h"
#include "support/test_process.h"
#include "support/test_site.h"

namespace fh {
namespace {

using test::run_cli;

TEST(GameCli, RecordAndSteamState) {
    test::Sandbox sandbox;
    test::SteamFixture steam(sandbox);
    auto library = steam.library("SteamLibrary");
    steam.library_list(test::library_list_of({library}));
    auto folder = steam.install_game(library);
    test::write_pe_with_version(folder / "bin/win_x64/eurotrucks2.exe", {1, 53, 3, 14},
                                {1, 53, 0, 0});
    test::TestProcess steam_client(test::game_stand_in(), {});
    auto registry = [&](const std::string& user) {
        steam.registry("\"SteamPath\"\t\t\"" + steam.steam().string() +
                       "\"\n\"ActiveProcess\"\n{\n\"pid\"\t\t\"" +
                       std::to_string(steam_client.pid()) + "\"\n\"ActiveUser\"\t\t\"" + user +
                       "\"\n}");
    };
    registry("0");

    EXPECT_EQ(run_cli("game '{\"path\":null}'"), "ok {\"id\":\"ets2\",\"found\":true,\"path\":" +
                                                     nlohmann::json(folder.string()).dump() +
                                                     ",\"version\":\"1.53.3.14\"}\n");
    EXPECT_EQ(run_cli("steam_state"), "ok \"signed_out\"\n");
    registry("31415926");
    EXPECT_EQ(run_cli("steam_state"), "ok \"ok\"\n");
    steam_client.stop();
    EXPECT_EQ(run_cli("steam_state"), "ok \"not_running\"\n");
}

TEST(GameCli, GameState) {
    test::Sandbox sandbox;
    EXPECT_EQ(run_cli("game_state"), "ok \"none\"\n");
    auto game = test::copy_game_stand_in(sandbox.root() / "bin/eurotrucks2.exe");
    {
        test::TestProcess plain(game, {});
        EXPECT_EQ(run_cli("game_state"), "ok \"ets2\"\n");
    }
    auto module = sandbox.root() / "Fernhaulers_Client.dll";
    test::Sandbox::write(module, std::string(4096, 'm'));
    test::TestProcess multiplayer(game, {"--map", module.string()});
    EXPECT_EQ(run_cli("game_state"), "ok \"fernhaulers\"\n");
    EXPECT_EQ(run_cli("game_running"), "ok true\n");
}

TEST(GameCli, SendCompatForwardsTheReport) {
    test::Sandbox sandbox;
    test::TestSite site;
    test::Sandbox::write(sandbox.data() / "compat.json",
                         R"({"game_version":"1.53.3.14","supported":false,"reason":"changed"})");
    auto config = site.config();
    EXPECT_EQ(
        run_cli("--site " + config.site_url + " --ca-file '" + config.ca_file + "' send_compat"),
        "ok {\"gameVersion\":\"1.53.3.14\",\"supported\":false,\"reason\":\"changed\"}\n");
    auto received = site->requests("POST", "/api/v1/launcher/compat");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(received[0].body)["reason"], "changed");
    EXPECT_FALSE(std::filesystem::exists(sandbox.data() / "compat.json"));
}

}  // namespace
}  // namespace fh
