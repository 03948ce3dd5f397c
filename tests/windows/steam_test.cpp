#include <gtest/gtest.h>
#include <windows.h>

#include <nlohmann/json.hpp>

#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/windows/handles.h"
#include "platform/windows/utf16.h"
#include "steam/install.h"
#include "windows_support.h"

// Steam's discovery and state through the real registry, and the command line program's game
// record under a user named with non-ASCII letters.
namespace fh {
namespace {

using windows_test::helper;
using windows_test::ScratchFolder;

void set_value(const wchar_t* key_name, const wchar_t* name, DWORD type, const void* data,
               DWORD size) {
    platform::RegistryKey key;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key_name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
}

void set_text(const wchar_t* key, const wchar_t* name, const std::wstring& text) {
    set_value(key, name, REG_SZ, text.c_str(),
              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void set_number(const wchar_t* key, const wchar_t* name, DWORD number) {
    set_value(key, name, REG_DWORD, &number, sizeof number);
}

constexpr const wchar_t* steam_key = L"Software\\Valve\\Steam";
constexpr const wchar_t* active_key = L"Software\\Valve\\Steam\\ActiveProcess";

void write(const std::filesystem::path& file, std::string_view text) {
    ASSERT_TRUE(create_folders(file.parent_path()));
    ASSERT_TRUE(write_file_atomic(file, text));
}

// Steam in a folder named after a user with non-ASCII letters, SteamPath written the way
// Steam writes it (forward slashes), and the game in its second library.
class SteamInstall : public ::testing::Test {
  protected:
    void SetUp() override {
        steam_ = scratch_.path() / "Steam";
        library_ = scratch_.path() / utf8_path("Kütüphane ğ");
        auto steam_text = platform::to_utf16(path_utf8(steam_));
        for (auto& unit : steam_text)
            if (unit == L'\\') unit = L'/';
        set_text(steam_key, L"SteamPath", steam_text);
        std::string library_text = path_utf8(library_);
        std::string escaped;
        for (char c : library_text)
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        write(steam_ / "steamapps" / "libraryfolders.vdf",
              "\"libraryfolders\"\r\n{\r\n\t\"0\"\r\n\t{\r\n\t\t\"path\"\t\t\"" + escaped +
                  "\"\r\n\t}\r\n}\r\n");
        write(library_ / "steamapps" / "appmanifest_227300.acf",
              "\"AppState\"\n{\n\t\"installdir\"\t\t\"Euro Truck Simulator 2\"\n}\n");
        game_ = library_ / "steamapps" / "common" / "Euro Truck Simulator 2";
        ASSERT_TRUE(create_folders(game_ / "bin" / "win_x64"));
        windows_test::copy(helper("fh-win-versioned.exe"),
                           game_ / "bin" / "win_x64" / "eurotrucks2.exe");
    }

    ScratchFolder scratch_;
    std::filesystem::path steam_, library_, game_;
};

TEST_F(SteamInstall, GameFoundInTheLibraryTheListNames) {
    auto found = find_steam_game_folder();
    ASSERT_TRUE(found);
    EXPECT_TRUE(std::filesystem::equivalent(*found, game_)) << path_utf8(*found);
}

TEST_F(SteamInstall, CommandLineProgramAnswersTheGameRecord) {
    auto run = platform::run_child(helper("fernhaulers-cli.exe"), {"game", R"({"path":null})"}, "");
    ASSERT_TRUE(run) << run.error();
    ASSERT_TRUE(run->output.starts_with("ok ")) << run->output;
    auto record = nlohmann::json::parse(run->output.substr(3));
    EXPECT_EQ(record["id"], "ets2");
    EXPECT_EQ(record["found"], true);
    EXPECT_EQ(record["version"], "1.53.3.14");
    // Steam's forward slashes come out in Windows form.
    std::string expected = path_utf8(game_);
    EXPECT_EQ(record["path"], expected);
}

TEST(SteamState, FollowsTheActiveProcessValues) {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, active_key);
    EXPECT_EQ(steam_state(), "not_running");

    set_number(active_key, L"pid", ::GetCurrentProcessId());
    set_number(active_key, L"ActiveUser", 0);
    EXPECT_EQ(steam_state(), "signed_out");
    set_number(active_key, L"ActiveUser", 123456);
    EXPECT_EQ(steam_state(), "ok");

    // A pid left behind by a Steam client that has ended.
    windows_test::TestProcess ended(helper("fh-win-args.exe"), L"exit:0");
    ended.close_input();
    ::WaitForSingleObject(ended.handle(), INFINITE);
    set_number(active_key, L"pid", ended.pid());
    EXPECT_EQ(steam_state(), "not_running");

    // A pid of the wrong type reads as 0.
    set_text(active_key, L"pid", std::to_wstring(::GetCurrentProcessId()));
    EXPECT_EQ(steam_state(), "not_running");
}

TEST(SteamState, SteamPathOfAnotherTypeIsNoSteam) {
    set_number(steam_key, L"SteamPath", 1);
    EXPECT_EQ(find_steam_game_folder(), std::nullopt);
}

}  // namespace
}  // namespace fh
