#include <gtest/gtest.h>
#include <signal.h>

#include <functional>

#include "game/steam_fixture.h"
#include "platform/processes.h"
#include "steam/files.h"
#include "steam/install.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/sandbox.h"
#include "support/test_process.h"

namespace fh {
namespace {

using test::Sandbox;
using test::SteamFixture;
using Strings = std::vector<std::string>;

TEST(QuotedValues, FollowTheLineRule) {
    struct Case {
        std::string text;
        Strings values;
    };
    const Case cases[] = {
        {"\t\t\"path\"\t\t\"E:\\\\Games\\\\SteamLibrary\"", {"E:\\Games\\SteamLibrary"}},
        {"\"path\" E:\\Games", {}},             // value without quotes
        {"\"Path\" \"E:\\Games\"", {}},         // the key's case counts
        {"\"paths\" \"E:\\Games\"", {}},        // a longer key
        {"path \"E:\\Games\"", {}},             // key without quotes
        {"\"path\"\"x\"", {"x"}},               // no space needed
        {"\"path\" \"", {}},                    // one quote is not a value
        {"\"path\" \"\"", {""}},                // an empty value is one
        {"\"path\" \"a\\\"b\"", {"a\\\"b"}},    // an escaped quote stays as it is
        {"\"path\" \"a\\\\\\b\"", {"a\\\\b"}},  // pairs first: three backslashes give two
        {"\"path\" \"x\" \"y\"", {"x\" \"y"}},  // everything between the outer quotes
        {"\"path\" \"x\" // note", {}},         // must end in a quote
        {"\xE3\x80\x80\"path\"\xC2\xA0\"x\"\xE2\x80\x83", {"x"}},  // Unicode white space
        {"{ \"path\" \"x\" }", {}},  // the line must start with the key
        {"\"path\"\n\"path\" \"one\"\n{\n\"path\"\t\"two\"\n}", {"one", "two"}},
        {"\"path\" \"caf\xE9\"\n\"path\" \"\xC3\xA9t\xC3\xA9\"\n\"path\" \"\xF0\x9F\"",
         {"\xC3\xA9t\xC3\xA9"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_quoted_values(c.text, "path"), c.values) << c.text;
}

TEST(QuotedValues, WindowsLineBreaksGiveTheSameValues) {
    auto lf = test::library_list_of({"/one", "/two"});
    auto crlf = test::library_list_of({"/one", "/two"}, "\r\n");
    ASSERT_NE(lf, crlf);
    EXPECT_EQ(read_quoted_values(lf, "path"), (Strings{"/one", "/two"}));
    EXPECT_EQ(read_quoted_values(crlf, "path"), (Strings{"/one", "/two"}));
    EXPECT_EQ(read_quoted_values(crlf, "label"), (Strings{"", ""}));
}

TEST(Discovery, ChosenFolderWinsAndIsPassedOverWithoutTheExecutable) {
    Sandbox sandbox;
    SteamFixture steam(sandbox);
    auto chosen = sandbox.root() / "Chosen ETS2";
    Sandbox::write(chosen / "bin/win_x64/eurotrucks2.exe", "MZ");
    // No Steam at all: the chosen folder is still used.
    EXPECT_EQ(resolve_game_folder(chosen), chosen);
    EXPECT_EQ(resolve_game_folder(std::nullopt), std::nullopt);

    steam.steam_path(steam.steam());
    auto steams = steam.install_game(steam.steam());
    EXPECT_EQ(resolve_game_folder(chosen), chosen);
    EXPECT_EQ(resolve_game_folder(sandbox.root() / "empty"), steams);
    EXPECT_EQ(resolve_game_folder(std::nullopt), steams);

    // A folder of the executable's name is not the executable.
    auto hollow = sandbox.root() / "hollow";
    std::filesystem::create_directories(hollow / "bin/win_x64/eurotrucks2.exe");
    EXPECT_FALSE(is_game_folder(hollow));
    // A link to the executable is followed.
    auto linked = sandbox.root() / "linked";
    std::filesystem::create_directories(linked / "bin/win_x64");
    std::filesystem::create_symlink(chosen / "bin/win_x64/eurotrucks2.exe",
                                    linked / "bin/win_x64/eurotrucks2.exe");
    EXPECT_TRUE(is_game_folder(linked));
}

TEST(Discovery, SteamPathOfAnotherTypeMeansNoSteam) {
    Sandbox sandbox;
    SteamFixture steam(sandbox);
    steam.install_game(steam.steam());
    // Steam writes numbers as decimal text; a SteamPath that is one is not a folder.
    steam.registry("\"SteamPath\"\t\t\"42\"");
    EXPECT_EQ(find_steam_game_folder(), std::nullopt);
    // A block of that name is a key, not a value: SteamPath is not there.
    steam.registry("\"SteamPath\"\n{\n}");
    EXPECT_EQ(find_steam_game_folder(), steam.steam() / "steamapps/common/Euro Truck Simulator 2");
}

TEST(Discovery, WithoutSteamPathTheUsualFoldersAreTried) {
    Sandbox sandbox;
    SteamFixture steam(sandbox);
    EXPECT_EQ(find_steam_game_folder(), std::nullopt);
    auto local = steam.install_game(steam.steam());
    EXPECT_EQ(find_steam_game_folder(), local);
    // ~/.steam/steam comes first (Steam keeps a link to its folder there).
    auto linked_root = sandbox.home() / "steam-root";
    auto linked = steam.install_game(linked_root);
    std::filesystem::create_directories(sandbox.home() / ".steam");
    std::filesystem::create_directory_symlink(linked_root, sandbox.home() / ".steam/steam");
    EXPECT_EQ(find_steam_game_folder(),
              sandbox.home() / ".steam/steam" / "steamapps/common/Euro Truck Simulator 2");
    EXPECT_TRUE(std::filesystem::equivalent(*find_steam_game_folder(), linked));
    // A registry file that names other keys only changes nothing.
    steam.registry("\"Language\"\t\t\"english\"");
    EXPECT_TRUE(std::filesystem::equivalent(*find_steam_game_folder(), linked));
}

TEST(Discovery, LibrariesAreSearchedInOrderAndTheFirstCompleteOneWins) {
    Sandbox sandbox;
    SteamFixture steam(sandbox);
    auto first = steam.library("first");
    auto second = steam.library("second");
    auto third = steam.library("third");
    steam.steam_path(steam.steam());
    steam.library_list(test::library_list_of({steam.steam(), first, second, third}, "\r\n"));

    // Nobody has the manifest yet; the third library has the game.
    auto thirds = steam.install_game(third);
    EXPECT_EQ(find_steam_game_folder(), thirds);
    // The second's manifest without its executable (an interrupted download) is passed over.
    steam.manifest(second, "\"AppState\"\n{\n\t\"installdir\"\t\t\"Euro Truck Simulator 2\"\n}\n");
    EXPECT_EQ(find_steam_game_folder(), thirds);
    // Once it has both, the second wins though the third has the game too.
    auto seconds = steam.install(second, "Euro Truck Simulator 2");
    EXPECT_EQ(find_steam_game_folder(), seconds);
    // A manifest without installdir is passed over as well.
    steam.manifest(first, "\"AppState\"\n{\n\t\"appid\"\t\t\"227300\"\n}\n");
    EXPECT_EQ(find_steam_game_folder(), seconds);
    // Only the first installdir counts.
    steam.install(first, "ETS2 B");
    steam.manifest(first, "\"installdir\" \"ETS2 A\"\n\"installdir\" \"ETS2 B\"\n");
    EXPECT_EQ(find_steam_game_folder(), seconds);
    steam.install(first, "ETS2 A");
    EXPECT_EQ(find_steam_game_folder(), first / "steamapps/common/ETS2 A");
    // Steam's own folder is the first library of all.
    auto own = steam.install_game(steam.steam());
    EXPECT_EQ(find_steam_game_folder(), own);
}

// A relative SteamPath or library path would name a folder under wherever the launcher was
// started from; it is skipped as an empty one is.
TEST(Discovery, OnlyAbsolutePathsCount) {
    Sandbox sandbox;
    SteamFixture steam(sandbox);
    auto cwd = sandbox.root() / "started here";
    steam.install_game(cwd / "Steam");
    steam.install_game(cwd / "lib");
    test::InFolder in(cwd);

    for (const std::string path : {"Steam", "./Steam", ""}) {
        steam.steam_path(path);
        EXPECT_EQ(steam_folder(), std::nullopt) << path;
        EXPECT_EQ(find_steam_game_folder(), std::nullopt) << path;
    }
    // Without SteamPath the usual folder is taken, and its list's relative entries are skipped.
    std::filesystem::create_directories(steam.steam());
    steam.library_list(test::library_list_of({"lib", "./lib", "", "Steam"}));
    EXPECT_EQ(steam_libraries(steam.steam()), std::vector{steam.steam()});
    EXPECT_EQ(find_steam_game_folder(), std::nullopt);
    steam.library_list(test::library_list_of({"lib", cwd / "lib"}));
    EXPECT_EQ(steam_libraries(steam.steam()), (std::vector{steam.steam(), cwd / "lib"}));
    EXPECT_EQ(find_steam_game_folder(), cwd / "lib/steamapps/common/Euro Truck Simulator 2");
}

// Steam for Linux keeps its library list in config/ as well; that copy is read when the one
// in steamapps/ cannot be.
TEST(Discovery, TheLibraryListsOtherHome) {
    Sandbox sandbox;
    SteamFixture steam(sandbox);
    auto library = steam.library("Jeux Steam");
    auto other = steam.library("other");
    auto game = steam.install_game(library);
    steam.install_game(other);
    steam.steam_path(steam.steam());
    auto list = steam.steam() / "steamapps/libraryfolders.vdf";
    Sandbox::write(steam.steam() / "config/libraryfolders.vdf",
                   test::library_list_of({steam.steam(), library}, "\r\n"));
    const std::pair<std::string, std::function<void()>> unreadable[] = {
        {"missing", [] {}},
        {"a folder", [&] { std::filesystem::create_directories(list); }},
        {"past the cap",
         [&] {
             Sandbox::write(list, test::library_list_of({other}));
             SteamFixture::grow_to(list, platform::steam_file_max_bytes + 1);
         }},
    };
    for (const auto& [name, make] : unreadable) {
        std::filesystem::remove_all(list);
        make();
        EXPECT_EQ(steam_libraries(steam.steam()),
                  (std::vector{steam.steam(), steam.steam(), library}))
            << name;
        EXPECT_EQ(find_steam_game_folder(), game) << name;
    }
    // The list in steamapps/ comes first when it can be read, even when it names no library.
    std::filesystem::remove_all(list);
    steam.library_list("\"libraryfolders\"\n{\n}\n");
    EXPECT_EQ(steam_libraries(steam.steam()), std::vector{steam.steam()});
    steam.library_list(test::library_list_of({other}));
    EXPECT_EQ(find_steam_game_folder(), other / "steamapps/common/Euro Truck Simulator 2");
}

// Each of Steam's files is read only up to a cap far above any real one; past it the file
// counts as unreadable, however well its first lines read.
TEST(Discovery, SteamFilesPastTheCapAreUnreadable) {
    Sandbox sandbox;
    SteamFixture steam(sandbox);
    auto folder = sandbox.root() / "Steam à part";
    auto library = steam.library("lib");
    auto game = steam.install_game(library);
    auto registry = sandbox.home() / ".steam/registry.vdf";
    auto list = folder / "steamapps/libraryfolders.vdf";
    auto manifest = library / "steamapps/appmanifest_227300.acf";
    auto write_all = [&] {
        steam.steam_path(folder);
        Sandbox::write(list, test::library_list_of({library}));
        steam.install_game(library);
    };
    for (auto file : {registry, list, manifest}) {
        write_all();
        SteamFixture::grow_to(file, platform::steam_file_max_bytes);
        EXPECT_EQ(find_steam_game_folder(), game) << file;
        SteamFixture::grow_to(file, platform::steam_file_max_bytes + 1);
        EXPECT_EQ(find_steam_game_folder(), std::nullopt) << file;
    }
}

// Steam writes bytes that are not UTF-8 (a name cut inside a letter): such a line is passed
// over, and the rest of the file still counts. A byte-order mark at the start is no line's.
TEST(Discovery, ABadByteLosesOnlyItsLine) {
    Sandbox sandbox;
    SteamFixture steam(sandbox);
    auto library = steam.library("Spiele/Bibliothek für Steam");
    auto game = steam.install_game(library);
    const std::string bom = "\xEF\xBB\xBF";
    steam.registry("\"SteamPath\"\t\t\"" + steam.steam().string() +
                   "\"\r\n\"LastGameNameUsed\"\t\t\"Caf\xE9 \xE2\x80\"\r\n");
    steam.library_list("\"libraryfolders\"\r\n{\r\n\t\"0\"\r\n\t{\r\n\t\t\"path\"\t\t\"" +
                       steam.steam().string() +
                       "\"\r\n\t\t\"label\"\t\t\"Ma\xC3\"\r\n\t}\r\n\t\"1\"\r\n\t{\r\n"
                       "\t\t\"path\"\t\t\"" +
                       library.string() + "\"\r\n\t}\r\n}\r\n");
    const std::string manifest_head =
        "\"AppState\"\n{\n\t\"appid\"\t\t\"227300\"\n\t\"Universe\"\t\t\"1\"\n"
        "\t\"LauncherPath\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\\\\steam.exe\"\n"
        "\t\"name\"\t\t\"Euro Truck Simulator \xE2\x80\"\n\t\"StateFlags\"\t\t\"4\"\n";
    steam.manifest(library, manifest_head + "\t\"installdir\"\t\t\"Euro Truck Simulator 2\"\n}\n");
    EXPECT_EQ(find_steam_game_folder(), game);

    // The line that is lost is the only one lost.
    steam.manifest(library,
                   manifest_head + "\t\"installdir\"\t\t\"Euro Truck Simulator 2\xC0\"\n}\n");
    EXPECT_EQ(find_steam_game_folder(), std::nullopt);

    // A byte-order mark before each file's first line.
    steam.steam_path(library);
    auto registry = sandbox.home() / ".steam/registry.vdf";
    Sandbox::write(registry, bom + Sandbox::read(registry));
    steam.library_list(bom + test::library_list_of({library}));
    steam.manifest(library, bom + "\"installdir\"\t\t\"Euro Truck Simulator 2\"\n");
    EXPECT_EQ(steam_folder(), library);
    EXPECT_EQ(find_steam_game_folder(), game);
    steam.manifest(library, bom + "\"installdir\"\t\t\"Euro Truck Simulator 2\"");
    EXPECT_EQ(find_steam_game_folder(), game);
}

class SteamState : public ::testing::Test {
  protected:
    std::string state() {
        auto answer = test::call(app_, "steam_state");
        EXPECT_TRUE(answer && answer->is_string());
        return answer ? answer->get<std::string>() : "";
    }
    void active(const std::string& pid, const std::string& user) {
        steam_.registry("\"SteamPath\"\t\t\"/nowhere\"\n\"ActiveProcess\"\n{\n\t\"pid\"\t\t\"" +
                        pid + "\"\n\t\"SteamClientDll\"\t\t\"\"\n\t\"ActiveUser\"\t\t\"" + user +
                        "\"\n}");
    }

    Sandbox sandbox_;
    SteamFixture steam_{sandbox_};
    test::FakeApp app_;
};

TEST_F(SteamState, FollowsTheProcessAndTheSignedInUser) {
    EXPECT_EQ(state(), "not_running");  // no registry file

    test::TestProcess steam(test::game_stand_in(), {});
    auto pid = std::to_string(steam.pid());
    active(pid, "0");
    EXPECT_EQ(state(), "signed_out");
    active(pid, "123456789");
    EXPECT_EQ(state(), "ok");
    // Values of another type read as 0.
    active(pid, "someone");
    EXPECT_EQ(state(), "signed_out");
    active("steam", "123456789");
    EXPECT_EQ(state(), "not_running");
    // A file cut short is read as far as it goes.
    steam_.registry("\"ActiveProcess\" { \"pid\" \"" + pid + "\" \"ActiveUser\" \"1\" ");
    EXPECT_EQ(state(), "ok");
    // One nested deeper than Steam's files is no registry at all.
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "\"k\" {";
    steam_.registry("\"ActiveProcess\" { \"pid\" \"" + pid + "\" \"ActiveUser\" \"1\" } " + deep);
    EXPECT_EQ(state(), "not_running");

    // A pid left behind by a Steam that has ended.
    active(pid, "123456789");
    steam.stop();
    EXPECT_EQ(state(), "not_running");
}

TEST_F(SteamState, ReadsSteamsOwnLayout) {
    test::TestProcess steam(test::game_stand_in(), {});
    // Other hives and keys around it, comments, and names in another letter case.
    Sandbox::write(sandbox_.home() / ".steam/registry.vdf",
                   "\"Registry\"\n{\n\t\"HKLM\" { \"Software\" { \"Valve\" { \"Steam\" {\n"
                   "\t\t\"ActiveProcess\" { \"pid\" \"1\" \"ActiveUser\" \"0\" } } } } }\n"
                   "\t// the user's keys\n\t\"HKCU\"\n\t{\n\t\t\"Software\"\n\t\t{\n"
                   "\t\t\t\"valve\"\n\t\t\t{\n\t\t\t\t\"steam\"\n\t\t\t\t{\n"
                   "\t\t\t\t\t\"RunningAppID\"\t\t\"0\"\n"
                   "\t\t\t\t\t\"activeprocess\"\n\t\t\t\t\t{\n"
                   "\t\t\t\t\t\t\"pid\"\t\t\"" +
                       std::to_string(steam.pid()) +
                       "\"\n"
                       "\t\t\t\t\t\t\"ActiveUser\"\t\t\"77\"\n"
                       "\t\t\t\t\t\t\"Universe\"\t\t\"Public\"\n"
                       "\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n");
    EXPECT_EQ(state(), "ok");
}

// Steam for Linux names its process in steam.pid, and carries no ActiveProcess pid in
// registry.vdf while it runs: either names a running Steam.
TEST_F(SteamState, SteamPidFilesNameARunningSteam) {
    test::TestProcess steam(test::copy_game_stand_in(sandbox_.root() / "ubuntu12_32/steam"), {});
    test::TestProcess other(test::game_stand_in(), {});
    auto pid = std::to_string(steam.pid());
    const std::filesystem::path pid_files[] = {
        sandbox_.home() / ".steam/steam.pid",
        sandbox_.home() / ".local/share/Steam/steam.pid",
        sandbox_.home() / ".var/app/com.valvesoftware.Steam/.steam/steam.pid",
    };
    for (const auto& file : pid_files) {
        active("0", "123456789");
        for (const auto& other_file : pid_files)
            std::filesystem::remove(other_file);
        EXPECT_EQ(state(), "not_running") << file;
        Sandbox::write(file, pid + "\n");
        EXPECT_EQ(state(), "ok") << file;
        active("0", "0");
        EXPECT_EQ(state(), "signed_out") << file;
    }
    // Only a live process that runs Steam counts: a pid left behind may name anyone by now.
    active("0", "123456789");
    for (const auto& file : pid_files)
        std::filesystem::remove(file);
    const std::string not_steam[] = {std::to_string(other.pid()), "", "steam", pid + "x",
                                     "99999999999"};
    for (const auto& text : not_steam) {
        Sandbox::write(pid_files[0], text);
        EXPECT_EQ(state(), "not_running") << text;
    }
    Sandbox::write(pid_files[0], pid);
    EXPECT_EQ(state(), "ok");
    steam.stop();
    EXPECT_EQ(state(), "not_running");
}

// Flatpak's Steam keeps its files in its app folder, which it sees as the home folder: it is
// found after the native places, and the paths it names are taken inside that folder.
TEST(Discovery, FlatpakSteamAfterTheNativePlaces) {
    Sandbox sandbox;
    SteamFixture steam(sandbox);
    auto app = sandbox.home() / ".var/app/com.valvesoftware.Steam";
    auto flatpak = app / ".local/share/Steam";
    auto game = steam.install_game(flatpak);
    EXPECT_EQ(steam_folder(), flatpak);
    EXPECT_EQ(find_steam_game_folder(), game);

    // Its registry.vdf names SteamPath as seen inside the sandbox.
    auto moved = app / "Steam Spiele";
    auto moved_game = steam.install_game(moved);
    Sandbox::write(app / ".steam/registry.vdf",
                   "\"Registry\"\n{\n\t\"HKCU\"\n\t{\n\t\t\"Software\"\n\t\t{\n\t\t\t\"Valve\"\n"
                   "\t\t\t{\n\t\t\t\t\"Steam\"\n\t\t\t\t{\n\t\t\t\t\t\"SteamPath\"\t\t\"" +
                       (sandbox.home() / "Steam Spiele").string() +
                       "\"\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n");
    EXPECT_EQ(steam_folder(), moved);
    EXPECT_EQ(find_steam_game_folder(), moved_game);

    // A native Steam comes first: its registry.vdf, and without one its folder.
    auto native = steam.install_game(steam.steam());
    steam.steam_path(steam.steam());
    EXPECT_EQ(steam_folder(), steam.steam());
    EXPECT_EQ(find_steam_game_folder(), native);
    std::filesystem::remove_all(app / ".steam");
    std::filesystem::remove(sandbox.home() / ".steam/registry.vdf");
    EXPECT_EQ(steam_folder(), steam.steam());
    EXPECT_EQ(find_steam_game_folder(), native);
}

TEST(ProcessAlive, EndedAndZombieProcessesAreNotAlive) {
    test::TestProcess process(test::game_stand_in(), {});
    auto pid = static_cast<std::uint32_t>(process.pid());
    EXPECT_TRUE(platform::process_alive(pid));
    EXPECT_FALSE(platform::process_alive(0));
    // Killed but not yet reaped: a zombie has ended.
    ::kill(process.pid(), SIGKILL);
    EXPECT_TRUE(test::eventually([&] { return !platform::process_alive(pid); }));
    EXPECT_TRUE(std::filesystem::exists("/proc/" + std::to_string(pid)));
    process.stop();
    EXPECT_FALSE(platform::process_alive(pid));
}

}  // namespace
}  // namespace fh
