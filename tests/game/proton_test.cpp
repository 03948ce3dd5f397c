// How a game starter that is a Windows program is run on Linux: in the game's Proton prefix,
// through the tool Steam runs the game with.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "core/text.h"
#include "steam/files.h"
#include "steam/game_starter.h"
#include "steam/install.h"
#include "steam_fixture.h"
#include "support/pe_fixture.h"

namespace fh {
namespace {

using Variables = std::vector<std::pair<std::string, std::string>>;

// A Steam installation with the game in a second library, its Proton prefix, and the
// client package's starter as a Windows program.
class ProtonStarter : public ::testing::Test {
  protected:
    void SetUp() override {
        steam.steam_path(steam.steam());
        steam.library_list(test::library_list_of({steam.steam(), library}));
        game = steam.install_game(library);
        prefix = steam.make_prefix(library);
        test::write_pe_with_version(starter, {0, 3, 1, 0}, {0, 3, 1, 0});
    }

    platform::StarterContext context() const {
        return {game, steam.steam(), steam_libraries(steam.steam()), sandbox.data(), "227300"};
    }
    Result<platform::StarterLaunch> prepare() const {
        return platform::prepare_game_starter(starter, context());
    }
    std::string failure() const {
        auto launch = prepare();
        EXPECT_FALSE(launch);
        return launch ? std::string() : launch.error();
    }

    test::Sandbox sandbox;
    test::SteamFixture steam{sandbox};
    std::filesystem::path library = steam.library("Games/SteamLibrary");
    std::filesystem::path game, prefix;
    std::filesystem::path starter = sandbox.data() / "client/Fernhaulers.exe";
};

TEST_F(ProtonStarter, TheToolSteamRunsTheGameWith) {
    struct Case {
        std::string name;
        std::string mapping;                     // CompatToolMapping entries
        std::vector<std::string> valve_protons;  // installed in the game's library
        std::vector<std::string> custom_tools;   // in compatibilitytools.d
        std::string chosen;                      // the tool folder's name
    };
    using S = test::SteamFixture;
    const Case cases[] = {
        {"mapped for the game",
         S::mapping("0", "proton_9") + S::mapping("227300", "proton_8"),
         {"Proton 8.0", "Proton 9.0"},
         {},
         "Proton 8.0"},
        {"mapped to a tool of its own",
         S::mapping("227300", "GE-Proton9-20"),
         {"Proton 9.0"},
         {"GE-Proton9-20"},
         "GE-Proton9-20"},
        {"two-part version",
         S::mapping("227300", "proton_513"),
         {"Proton 5.0", "Proton 5.13"},
         {},
         "Proton 5.13"},
        {"the default of every game",
         S::mapping("0", "proton_experimental"),
         {"Proton 9.0", "Proton - Experimental"},
         {},
         "Proton - Experimental"},
        {"an empty mapping for the game gives the default",
         S::mapping("227300", "") + S::mapping("0", "proton_hotfix"),
         {"Proton 9.0", "Proton Hotfix"},
         {},
         "Proton Hotfix"},
        {"no mapping: the newest numbered one",
         "",
         {"Proton 5.13", "Proton 10.0", "Proton 9.0", "Proton - Experimental"},
         {},
         "Proton 10.0"},
        {"a beta is the Proton of its number",
         S::mapping("227300", "proton_9"),
         {"Proton 8.0", "Proton 9.0 (Beta)"},
         {},
         "Proton 9.0 (Beta)"},
        {"a beta counts for the newest",
         "",
         {"Proton 8.0", "Proton 9.0 (Beta)", "Proton 7.0"},
         {},
         "Proton 9.0 (Beta)"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(library / "steamapps/common/");
        std::filesystem::remove_all(steam.steam() / "compatibilitytools.d");
        steam.install_game(library);
        steam.compat_mapping(c.mapping);
        for (const auto& name : c.valve_protons)
            steam.install_proton(library, name);
        for (const auto& name : c.custom_tools)
            steam.install_custom_tool(name);

        auto launch = prepare();
        ASSERT_TRUE(launch) << c.name << ": " << launch.error();
        EXPECT_EQ(launch->program.parent_path().filename(), c.chosen) << c.name;
        EXPECT_EQ(launch->program.filename(), "proton") << c.name;
        EXPECT_EQ(launch->arguments, (std::vector<std::string>{"run", starter.string()})) << c.name;
        EXPECT_TRUE(launch->windows_paths) << c.name;
    }
}

// The player chose the game folder in a library Steam's list does not name.
TEST_F(ProtonStarter, AProtonInTheGamesOwnLibrary) {
    steam.library_list(test::library_list_of({steam.steam()}));
    auto proton = steam.install_proton(library, "Proton 9.0");
    auto launch = prepare();
    ASSERT_TRUE(launch) << launch.error();
    EXPECT_EQ(launch->program, proton / "proton");
}

TEST_F(ProtonStarter, ProtonIsToldTheGamesPrefixAndSteam) {
    steam.compat_mapping(test::SteamFixture::mapping("227300", "proton_9"));
    steam.install_proton(steam.steam(), "Proton 9.0");
    auto launch = prepare();
    ASSERT_TRUE(launch) << launch.error();
    auto environment = launch->environment;
    std::sort(environment.begin(), environment.end());
    EXPECT_EQ(environment,
              (Variables{
                  {"STEAM_COMPAT_CLIENT_INSTALL_PATH", steam.steam().string()},
                  {"STEAM_COMPAT_DATA_PATH", (library / "steamapps/compatdata/227300").string()},
                  {"STEAM_COMPAT_INSTALL_PATH", game.string()},
                  {"SteamAppId", "227300"},
                  {"SteamGameId", "227300"},
              }));

    for (const auto& same : {game.string() + "/", (game / "../" / game.filename()).string()}) {
        auto named = context();
        named.game_folder = same;
        auto again = platform::prepare_game_starter(starter, named);
        ASSERT_TRUE(again) << same << ": " << again.error();
        auto data_path = std::pair<std::string, std::string>(
            "STEAM_COMPAT_DATA_PATH", (library / "steamapps/compatdata/227300").string());
        EXPECT_NE(std::find(again->environment.begin(), again->environment.end(), data_path),
                  again->environment.end())
            << same;
    }
}

TEST_F(ProtonStarter, WineWhenNoProtonIsInstalled) {
    auto tools = sandbox.root() / "bin";
    test::SteamFixture::executable(tools / "wine", "#!/bin/sh\n");
    sandbox.set_env("PATH", "/nonexistent::" + tools.string());
    auto launch = prepare();
    ASSERT_TRUE(launch) << launch.error();
    EXPECT_EQ(launch->program, tools / "wine");
    EXPECT_EQ(launch->arguments, std::vector<std::string>{starter.string()});
    EXPECT_EQ(launch->environment, (Variables{{"WINEPREFIX", prefix.string()}}));
    EXPECT_TRUE(launch->windows_paths);
    // Wine names the prefix's user after the user running it, not Proton's steamuser: the
    // client writes its evidence there, so that is where the data folder is linked.
    auto users = prefix / "drive_c/users";
    for (const std::string user : {"anna", "Zoë Çelik"}) {
        sandbox.set_env("USER", user);
        ASSERT_TRUE(prepare()) << user;
        EXPECT_EQ(std::filesystem::read_symlink(users / user / "AppData/Local/Fernhaulers"),
                  sandbox.data())
            << user;
    }
    EXPECT_FALSE(std::filesystem::exists(
        std::filesystem::symlink_status(users / "steamuser/AppData/Local/Fernhaulers")));
    sandbox.set_env("USER", "../elsewhere");
    EXPECT_EQ(failure(), "the user wine runs it as could not be named.");
    // Without USER, the name of the account.
    sandbox.set_env("USER", std::nullopt);
    ASSERT_TRUE(prepare());
    EXPECT_TRUE(std::filesystem::is_symlink(users / ::getpwuid(::getuid())->pw_name /
                                            "AppData/Local/Fernhaulers"));

    // A relative entry names a folder under wherever the launcher was started from.
    test::InFolder in(sandbox.root());
    for (const auto& search : {"/nonexistent", "bin", "./bin:/nonexistent", ":bin:"}) {
        sandbox.set_env("PATH", search);
        EXPECT_EQ(failure(),
                  "it is a Windows program, and neither a Proton in Steam nor wine on the search "
                  "path was found to run it.")
            << search;
    }
}

TEST_F(ProtonStarter, WhatIsMissingIsNamed) {
    steam.install_proton(steam.steam(), "Proton 9.0");
    // A mapped tool that is gone is not swapped for another one.
    steam.compat_mapping(test::SteamFixture::mapping("227300", "proton_8"));
    EXPECT_EQ(failure(), "Steam runs the game with proton_8, which is not installed.");
    // A folder without its script is no installed tool.
    std::filesystem::create_directories(library / "steamapps/common/Proton 8.0");
    EXPECT_EQ(failure(), "Steam runs the game with proton_8, which is not installed.");
    steam.compat_mapping("");

    std::filesystem::remove_all(prefix.parent_path());
    EXPECT_EQ(failure(), "the game's Proton prefix " + prefix.string() +
                             " is missing; start the game once from Steam with Proton.");

    auto elsewhere = sandbox.root() / "ETS2";
    test::Sandbox::write(elsewhere / "bin/win_x64/eurotrucks2.exe", "MZ");
    auto outside = context();
    outside.game_folder = elsewhere;
    for (const auto& game_folder :
         {std::optional(elsewhere), std::optional<std::filesystem::path>()}) {
        outside.game_folder = game_folder;
        auto launch = platform::prepare_game_starter(starter, outside);
        ASSERT_FALSE(launch);
        EXPECT_EQ(launch.error(),
                  "it is a Windows program, and the game was not found in a Steam library whose "
                  "Proton prefix it could run in.");
    }
}

// Past the cap of Steam's files, config.vdf and compatibilitytool.vdf count as unreadable.
TEST_F(ProtonStarter, SteamFilesPastTheCapAreUnreadable) {
    steam.install_proton(library, "Proton 9.0");
    auto custom = steam.install_custom_tool("GE-Proton9-20");
    auto config = steam.steam() / "config/config.vdf";
    steam.compat_mapping(test::SteamFixture::mapping("227300", "GE-Proton9-20"));
    test::SteamFixture::grow_to(config, platform::steam_file_max_bytes);
    auto launch = prepare();
    ASSERT_TRUE(launch) << launch.error();
    EXPECT_EQ(launch->program, custom / "proton");

    test::SteamFixture::grow_to(custom / "compatibilitytool.vdf",
                                platform::steam_file_max_bytes + 1);
    EXPECT_EQ(failure(), "Steam runs the game with GE-Proton9-20, which is not installed.");

    steam.install_custom_tool("GE-Proton9-20");
    test::SteamFixture::grow_to(config, platform::steam_file_max_bytes + 1);
    EXPECT_EQ(failure(), "Steam's settings file " + config.string() +
                             " could not be read: The file holds more than " +
                             std::to_string(platform::steam_file_max_bytes) + " bytes.");
}

// config.vdf as a real one looks, with a slip or an odd byte in a block that has nothing to do
// with the mapping: the mapping still counts.
TEST_F(ProtonStarter, ASlipElsewhereInConfigKeepsTheMapping) {
    steam.install_proton(library, "Proton 8.0");
    steam.install_proton(library, "Proton 9.0");
    auto config = [](const std::string& before, const std::string& line_end = "\n") {
        std::string text =
            "\"InstallConfigStore\"\n{\n\t\"Software\"\n\t{\n\t\t\"Valve\"\n\t\t{\n"
            "\t\t\t\"Steam\"\n\t\t\t{\n\t\t\t\t\"AutoUpdateWindowEnabled\"\t\t\"0\"\n" +
            before +
            "\t\t\t\t\"CompatToolMapping\"\n\t\t\t\t{\n\t\t\t\t\t\"227300\"\n"
            "\t\t\t\t\t{\n\t\t\t\t\t\t\"name\"\t\t\"proton_8\"\n"
            "\t\t\t\t\t\t\"config\"\t\t\"\"\n\t\t\t\t\t\t\"priority\"\t\t\"250\"\n"
            "\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
        if (line_end != "\n") replace_all(text, "\n", line_end);
        return text;
    };
    auto block = [](const std::string& lines) {
        return "\t\t\t\t\"Accounts\"\n\t\t\t\t{\n\t\t\t\t\t\"anna\"\n\t\t\t\t\t{\n" + lines +
               "\t\t\t\t\t}\n\t\t\t\t}\n";
    };
    const std::pair<std::string, std::string> cases[] = {
        {"as Steam writes it", config(block("\t\t\t\t\t\t\"SteamID\"\t\t\"76561197960287930\"\n"))},
        {"Windows line breaks, a byte-order mark and comments",
         "\xEF\xBB\xBF" + config("\t\t\t\t// the player's own note\n" +
                                     block("\t\t\t\t\t\t\"Name\"\t\t\"say \\\"hi\\\"\"\n"),
                                 "\r\n")},
        {"a byte that is not UTF-8",
         config(block("\t\t\t\t\t\t\"PersonaName\"\t\t\"Caf\xE9 \xE2\x80\"\n"))},
        {"a closing quote missing",
         config(block("\t\t\t\t\t\t\"PersonaName\"\t\t\"Anna\n\t\t\t\t\t\t\"x\" \"1\"\n"))},
        {"an opening quote missing", config(block("\t\t\t\t\t\t\"PersonaName\"\t\tAnna\"\n"))},
        {"a quote too many", config(block("\t\t\t\t\t\t\"PersonaName\"\t\t\"An\"na\"\n"))},
        {"a path with a trailing backslash",
         config(block("\t\t\t\t\t\t\"Folder\"\t\t\"C:\\Games\\\"\n"))},
    };
    auto file = steam.steam() / "config/config.vdf";
    for (const auto& [name, text] : cases) {
        test::Sandbox::write(file, text);
        auto launch = prepare();
        ASSERT_TRUE(launch) << name << ": " << launch.error();
        EXPECT_EQ(launch->program.parent_path().filename(), "Proton 8.0") << name;
    }
    // Without config.vdf (Steam has not written one yet) the newest Proton is taken.
    std::filesystem::remove(file);
    auto launch = prepare();
    ASSERT_TRUE(launch) << launch.error();
    EXPECT_EQ(launch->program.parent_path().filename(), "Proton 9.0");
}

// A config.vdf that is there but cannot be read is named, not replaced by a guess.
TEST_F(ProtonStarter, AnUnreadableConfigIsNamed) {
    steam.install_proton(library, "Proton 9.0");
    auto file = steam.steam() / "config/config.vdf";
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "\"k\"\n{\n";
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { std::filesystem::create_directories(file); }, "Not a regular file."},
        {[&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "Not a regular file."},
        {[&] { test::Sandbox::write(file, deep); }, "it is not in Steam's format."},
    };
    for (const auto& [make, reason] : cases) {
        std::filesystem::remove_all(file);
        std::filesystem::create_directories(file.parent_path());
        make();
        EXPECT_EQ(failure(),
                  "Steam's settings file " + file.string() + " could not be read: " + reason);
    }
}

// A folder whose number does not fit, or that only looks like a version, is no Proton.
TEST_F(ProtonStarter, FoldersThatAreNoVersion) {
    const std::pair<std::string, std::string> cases[] = {
        {"Proton 99999999999.0", "proton_0"}, {"Proton 9.99999999999", "proton_9"},
        {"Proton 9.0 Beta", "proton_9"},      {"Proton 9.0 (Beta", "proton_9"},
        {"Proton -9.0", "proton_-9"},
    };
    for (const auto& [folder, name] : cases) {
        std::filesystem::remove_all(library / "steamapps/common/");
        steam.install_game(library);
        steam.install_proton(library, folder);
        steam.compat_mapping(test::SteamFixture::mapping("227300", name));
        EXPECT_EQ(failure(), "Steam runs the game with " + name + ", which is not installed.")
            << folder;
        // Nor is it the newest numbered one.
        steam.compat_mapping("");
        sandbox.set_env("PATH", "/nonexistent");
        EXPECT_EQ(failure(),
                  "it is a Windows program, and neither a Proton in Steam nor wine on the search "
                  "path was found to run it.")
            << folder;
    }
}

TEST_F(ProtonStarter, AStarterThatIsNoWindowsProgramRunsAsItIs) {
    steam.install_proton(steam.steam(), "Proton 9.0");
    for (const std::string body : {"#!/bin/sh\necho ok\n", "MZ", "MZ but no PE header at all"}) {
        test::Sandbox::write(starter, body);
        auto launch = prepare();
        ASSERT_TRUE(launch) << launch.error();
        EXPECT_EQ(launch->program, starter);
        EXPECT_TRUE(launch->arguments.empty());
        EXPECT_TRUE(launch->environment.empty());
        EXPECT_FALSE(launch->windows_paths);
        EXPECT_EQ(platform::starter_path_text(*launch, game / "bin/win_x64/eurotrucks2.exe"),
                  (game / "bin/win_x64/eurotrucks2.exe").string());
    }
    EXPECT_FALSE(std::filesystem::exists(
        std::filesystem::symlink_status(test::SteamFixture::prefix_data(prefix))));
}

TEST_F(ProtonStarter, PathsInTheFormThePrefixSees) {
    platform::StarterLaunch launch{"proton", {}, {}, true};
    EXPECT_EQ(platform::starter_path_text(
                  launch,
                  "/home/anna/.local/share/Steam/steamapps/common/Euro Truck Simulator 2/"
                  "bin/win_x64/eurotrucks2.exe"),
              "Z:\\home\\anna\\.local\\share\\Steam\\steamapps\\common\\Euro Truck Simulator "
              "2\\bin\\win_x64\\eurotrucks2.exe");
    auto relative = platform::starter_path_text(launch, "Games/ETS2");
    auto expected = "Z:" + (std::filesystem::current_path() / "Games/ETS2").string();
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(relative, expected);
}

// The client writes its evidence under the prefix user's local application data; that folder
// becomes a link to the launcher's data folder, unless the player keeps a real one there.
TEST_F(ProtonStarter, ThePrefixDataFolderLinksToTheLaunchers) {
    steam.install_proton(steam.steam(), "Proton 9.0");
    auto link = test::SteamFixture::prefix_data(prefix);
    auto links_to_data = [&] {
        return std::filesystem::is_symlink(link) &&
               std::filesystem::read_symlink(link) == sandbox.data();
    };
    struct Case {
        std::string name;
        std::function<void()> before;
    };
    const Case linked[] = {
        {"nothing there", [] {}},
        {"no AppData yet",
         [&] { std::filesystem::remove_all(prefix / "drive_c/users/steamuser/AppData"); }},
        {"a link elsewhere",
         [&] { std::filesystem::create_directory_symlink(sandbox.root(), link); }},
        {"a dangling link",
         [&] { std::filesystem::create_directory_symlink(sandbox.root() / "gone", link); }},
        {"already linked",
         [&] { std::filesystem::create_directory_symlink(sandbox.data(), link); }},
    };
    for (const auto& c : linked) {
        std::filesystem::remove(link);
        c.before();
        ASSERT_TRUE(prepare()) << c.name;
        EXPECT_TRUE(links_to_data()) << c.name;
        EXPECT_TRUE(std::filesystem::is_directory(link)) << c.name;
    }

    // Anything else in its place leaves the client nowhere to write: the player is told what.
    const std::pair<std::function<void()>, std::string> in_the_way[] = {
        {[&] { test::Sandbox::write(link, "notes"); }, "a file"},
        {[&] { ASSERT_EQ(::mkfifo(link.c_str(), 0600), 0); }, "a FIFO"},
    };
    for (const auto& [make, what] : in_the_way) {
        std::filesystem::remove(link);
        make();
        EXPECT_EQ(failure(), "the launcher's data folder could not be linked into " +
                                 link.parent_path().string() + ": " + what +
                                 " named Fernhaulers is in the way.");
        EXPECT_FALSE(std::filesystem::is_symlink(link)) << what;
    }

    // The player's own folder stays as it is, with what it holds.
    std::filesystem::remove(link);
    test::Sandbox::write(link / "compat.json", "{}");
    ASSERT_TRUE(prepare());
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::Sandbox::read(link / "compat.json"), "{}");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(link.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace fh
