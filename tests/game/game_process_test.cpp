#include "data/game_process.h"

#include <gtest/gtest.h>

#include "support/fake_app.h"
#include "support/sandbox.h"
#include "support/test_process.h"

namespace fh {
namespace {

using test::Sandbox;
using test::TestProcess;

class GameProcess : public ::testing::Test {
  protected:
    std::string state() { return test::call(app_, "game_state")->get<std::string>(); }
    bool running() { return test::call(app_, "game_running")->get<bool>(); }
    // A non-empty file to map, as a game maps a module.
    std::filesystem::path module(const std::string& name) {
        auto path = sandbox_.root() / "modules" / name;
        Sandbox::write(path, std::string(4096, 'm'));
        return path;
    }
    std::filesystem::path program(const std::string& name) {
        return test::copy_game_stand_in(sandbox_.root() / "bin" / name);
    }

    Sandbox sandbox_;
    test::FakeApp app_;
};

TEST_F(GameProcess, FoundByExecutableNameWithoutRegardToCase) {
    EXPECT_EQ(state(), "none");
    EXPECT_FALSE(running());
    {
        // Its short name is cut to "eurotrucks2.exe", but the executable is another file.
        TestProcess backup(program("eurotrucks2.exe.bak"), {});
        EXPECT_EQ(find_game_process(), std::nullopt);
        EXPECT_FALSE(running());
        EXPECT_EQ(state(), "none");
    }
    TestProcess game(program("EuroTrucks2.EXE"), {});
    EXPECT_EQ(find_game_process(), static_cast<std::uint32_t>(game.pid()));
    EXPECT_TRUE(running());
    EXPECT_EQ(state(), "ets2");
    game.stop();
    EXPECT_FALSE(running());
}

TEST_F(GameProcess, TheClientModuleMakesItAMultiplayerGame) {
    struct Case {
        const char* module;
        const char* state;
    };
    const Case cases[] = {
        {"Fernhaulers_Client.dll", "fernhaulers"}, {"FERNHAULERS_CLIENT_X64.DLL", "fernhaulers"},
        {"fernhaulers_client", "fernhaulers"},     {"fernhaulers_clien.dll", "ets2"},
        {"my_fernhaulers_client.dll", "ets2"},     {"d3d11.dll", "ets2"},
    };
    for (const auto& c : cases) {
        TestProcess game(program("eurotrucks2.exe"), {"--map", module(c.module).string()});
        EXPECT_EQ(state(), c.state) << c.module;
    }
}

// Wine and Proton run a Windows program as their loader, which takes the program's name as
// its short name and puts the program's Windows path first on its command line.
TEST_F(GameProcess, AGameRunThroughWineIsFound) {
    const std::string windows_path = "Z:\\games\\ets2\\bin\\win_x64\\eurotrucks2.exe";
    auto loader = program("wine64-preloader");
    {
        TestProcess game(
            loader,
            {"--comm", "eurotrucks2.exe", "--map", module("fernhaulers_client.dll").string()},
            windows_path);
        EXPECT_EQ(find_game_process(), static_cast<std::uint32_t>(game.pid()));
        EXPECT_EQ(state(), "fernhaulers");
    }
    // Either sign alone is not enough: the short name may be cut from a longer name, and
    // the first argument is whatever the starter chose.
    {
        TestProcess renamed(loader, {"--comm", "eurotrucks2.exe"}, "Z:\\eurotrucks2.exe.bak");
        TestProcess pretender(loader, {}, windows_path);
        EXPECT_EQ(find_game_process(), std::nullopt);
    }
}

}  // namespace
}  // namespace fh
