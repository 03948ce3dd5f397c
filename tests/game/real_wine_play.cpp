// One play through Debian's real Wine, the way a Linux player without Proton plays: the game is
// installed through Steam, the client package's starter is a real Windows program (built with
// mingw-w64), and Steam has no Proton, so the launcher runs the starter with `wine` in the
// game's prefix. The stand-in game the starter starts leaves its crash evidence inside the
// prefix, and the launcher's watch finds it there. The prefix is a fresh copy of the run's
// template (a CTest fixture made with wineboot), so the test costs seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "account.h"
#include "platform/child_process.h"
#include "platform/credentials.h"
#include "steam_fixture.h"
#include "support/keyring.h"
#include "support/sandbox.h"
#include "support/test_site.h"

namespace fh {
namespace {

class KeyringRealWine : public test::KeyringTest {
  protected:
    void TearDown() override {
        // The prefix's wineserver lingers after its last program: end it with the test.
        if (!prefix.empty()) {
            sandbox.set_env("WINEPREFIX", prefix.string());
            EXPECT_TRUE(platform::run_child("/usr/lib/wine/wineserver", {"-k"}, ""));
        }
        test::KeyringTest::TearDown();
    }

    test::Sandbox sandbox;
    test::TestSite site;
    std::filesystem::path prefix;
};

TEST_F(KeyringRealWine, AWindowsStarterPlaysThroughWineAndItsCrashIsFound) {
    ASSERT_TRUE(platform::store_token(site->accounts().issue_token()));
    test::SteamFixture steam(sandbox);
    auto library = steam.library("Steam Bibliothek/Spiele");
    steam.steam_path(steam.steam());
    steam.library_list(test::library_list_of({steam.steam(), library}, "\r\n"));
    auto game = steam.install_game(library);
    prefix = library / "steamapps/compatdata/227300/pfx";
    std::filesystem::create_directories(prefix.parent_path());
    std::filesystem::copy(
        std::filesystem::path(FH_WINE_TEMPLATE) / "prefix", prefix,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    auto starter = sandbox.data() / "client/Fernhaulers.exe";
    std::filesystem::create_directories(starter.parent_path());
    std::filesystem::copy_file(FH_WINDOWS_STARTER, starter);
    test::Sandbox::write(starter.parent_path() / "version.txt", "0.3.1\n");

    // Debian's Wine from the search path, quiet and without a window.
    sandbox.set_env("PATH", "/usr/bin:/bin");
    sandbox.set_env("USER", "anna");
    sandbox.set_env("DISPLAY", std::nullopt);
    sandbox.set_env("WAYLAND_DISPLAY", std::nullopt);
    sandbox.set_env("WINEDEBUG", "-all");
    sandbox.set_env("WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe=d");
    sandbox.set_env("FH_STAND_IN_GAME_SECONDS", "2");
    sandbox.set_env("FH_STAND_IN_CRASH", "1");
    auto cli = [&](std::vector<std::string> args) {
        const std::vector<std::string> site_args = {"--site", site->url(), "--ca-file",
                                                    site->ca_file()};
        args.insert(args.begin(), site_args.begin(), site_args.end());
        return platform::run_child(
            std::filesystem::path(FH_BINARY_DIR) / "tools/cli/fernhaulers-cli", args, "");
    };

    auto run = cli({"play", R"({"host":"127.0.0.1","port":27015,"gameFolder":null})"});
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->output, "ok null\nevent crash-found null\n");
    EXPECT_EQ(run->exit_code, 0);

    // Wine ran the starter as the user running it, and what it wrote there is the launcher's.
    auto data_link = prefix / "drive_c/users/anna/AppData/Local/Fernhaulers";
    EXPECT_EQ(std::filesystem::read_symlink(data_link), sandbox.data());
    std::vector<std::string> dumps;
    for (const auto& entry : std::filesystem::directory_iterator(data_link / "logs/crashes"))
        if (entry.path().string().ends_with("-game-crash.dmp")) dumps.push_back(entry.path());
    EXPECT_EQ(dumps.size(), 1u);

    auto answered = cli({"answer_crash", R"({"sendReports":true,"gameFolder":null})"});
    ASSERT_TRUE(answered) << answered.error();
    EXPECT_EQ(answered->output, "ok null\n");
    auto sent = site->requests("POST", "/api/v1/launcher/crash");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].part("kind")->content, "game-crash");
    EXPECT_EQ(sent[0].part("client_version")->content, "0.3.1");
}

}  // namespace
}  // namespace fh
