// The game commands as a terminal user runs them: fernhaulers-cli in a sandboxed profile with
// a Steam library.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/steam_fixture.h"
#include "support/pe_fixture.h"
#include "support/sandbox.h"
#include "support/test_process.h"

namespace fh {
namespace {

std::string run_cli(const std::string& arguments) {
    auto command = std::string(FH_BINARY_DIR) + "/tools/cli/fernhaulers-cli " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string output;
    char buffer[4096];
    while (auto n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

TEST(GameCli, RecordSteamStateAndGameState) {
    test::Sandbox sandbox;
    test::SteamFixture steam(sandbox);
    auto library = steam.library("SteamLibrary");
    steam.library_list(test::library_list_of({library}));
    auto folder = steam.install_game(library);
    test::write_pe_with_version(folder / "bin/win_x64/eurotrucks2.exe", {1, 53, 3, 14},
                                {1, 53, 0, 0});
    test::TestProcess steam_client(test::game_stand_in(), {});
    steam.registry("\"SteamPath\"\t\t\"" + steam.steam().string() +
                   "\"\n\"ActiveProcess\"\n{\n\"pid\"\t\t\"" + std::to_string(steam_client.pid()) +
                   "\"\n\"ActiveUser\"\t\t\"0\"\n}");

    auto path = folder.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    EXPECT_EQ(run_cli("game '{\"path\":null}'"),
              "ok {\"id\":\"ets2\",\"found\":true,\"path\":" + nlohmann::json(path).dump() +
                  ",\"version\":\"1.53.3.14\"}\n");
    EXPECT_EQ(run_cli("steam_state"), "ok \"signed_out\"\n");
    EXPECT_EQ(run_cli("game_state"), "ok \"none\"\n");
}

}  // namespace
}  // namespace fh
