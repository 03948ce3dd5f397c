#include "data/settings.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "support/fake_app.h"
#include "support/sandbox.h"

namespace fh {
namespace {

using nlohmann::json;

std::filesystem::path autostart_entry(const test::Sandbox& sandbox) {
    return sandbox.home() / ".config/autostart/Fernhaulers.desktop";
}

TEST(Settings, FirstStartHasNone) {
    test::Sandbox sandbox;
    test::FakeApp app;
    auto answer = test::call(app, "load_settings");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->is_null());
    EXPECT_FALSE(std::filesystem::exists(sandbox.data()));
}

TEST(Settings, TextIsStoredByteForByteAndHandedBack) {
    test::Sandbox sandbox;
    test::FakeApp app;
    for (std::string text : {"{}", "not json at all", R"({"language":"tr","x":[1,2]})", ""}) {
        auto saved = test::call(app, "save_settings", {{"json", text}, {"autostart", false}});
        ASSERT_TRUE(saved) << saved.error();
        EXPECT_TRUE(saved->is_null());
        EXPECT_EQ(test::Sandbox::read(sandbox.data() / "launcher.json"), text);
        auto loaded = test::call(app, "load_settings");
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, json(text));
    }
    // Nothing but the settings file is left in the folder (no temporary files).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.data()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Settings, InvalidUtf8GivesNullAndNextSaveReplacesIt) {
    test::Sandbox sandbox;
    test::FakeApp app;
    test::Sandbox::write(sandbox.data() / "launcher.json", "{\"a\":\"\xff\xfe\"}");
    auto loaded = test::call(app, "load_settings");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->is_null());
    ASSERT_TRUE(test::call(app, "save_settings", {{"json", "{}"}, {"autostart", false}}));
    EXPECT_EQ(*test::call(app, "load_settings"), json("{}"));
}

TEST(Settings, TextLargerThanLoadTakesIsRefusedAndOldFileKept) {
    test::Sandbox sandbox;
    test::FakeApp app;
    ASSERT_TRUE(test::call(app, "save_settings",
                           {{"json", "{\"language\":\"tr\"}"}, {"autostart", false}}));
    // The most load_settings takes is stored; one byte more could not be read back.
    std::string largest(settings_max_bytes, ' ');
    ASSERT_TRUE(test::call(app, "save_settings", {{"json", largest}, {"autostart", false}}));
    EXPECT_EQ(*test::call(app, "load_settings"), json(largest));
    ASSERT_TRUE(test::call(app, "save_settings",
                           {{"json", "{\"language\":\"tr\"}"}, {"autostart", false}}));
    auto refused =
        test::call(app, "save_settings", {{"json", largest + "x"}, {"autostart", false}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "The settings are larger than 1048576 bytes and were not saved.");
    EXPECT_EQ(*test::call(app, "load_settings"), json("{\"language\":\"tr\"}"));
}

TEST(Settings, NoDataFolder) {
    test::Sandbox sandbox;
    // Every system's name for the folder.
    sandbox.set_env("XDG_DATA_HOME", std::nullopt);
    sandbox.set_env("HOME", std::nullopt);
    sandbox.set_env("LOCALAPPDATA", std::nullopt);
    test::FakeApp app;
    EXPECT_TRUE(test::call(app, "load_settings")->is_null());
    auto saved = test::call(app, "save_settings", {{"json", "{}"}, {"autostart", true}});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "No local app data folder.");
    auto logs = test::call(app, "open_logs");
    ASSERT_FALSE(logs);
    EXPECT_EQ(logs.error(), "No local app data folder.");
}

TEST(Settings, UnwritableFolderFailsWithSystemText) {
    test::Sandbox sandbox;
    // A file where the data folder's parent should be.
    test::Sandbox::write(sandbox.home() / ".local/share", "");
    test::FakeApp app;
    auto saved = test::call(app, "save_settings", {{"json", "{}"}, {"autostart", false}});
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().ends_with("(os error 20)")) << saved.error();
}

TEST(Autostart, EntryFollowsEverySave) {
    test::Sandbox sandbox;
    test::FakeApp app;
    // Clearing when there is no entry is fine.
    ASSERT_TRUE(test::call(app, "save_settings", {{"json", "{}"}, {"autostart", false}}));
    EXPECT_FALSE(std::filesystem::exists(autostart_entry(sandbox)));

    ASSERT_TRUE(test::call(app, "save_settings", {{"json", "{}"}, {"autostart", true}}));
    auto entry = test::Sandbox::read(autostart_entry(sandbox));
    auto exe = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_NE(entry.find("\nExec=\"" + exe + "\"\n"), std::string::npos) << entry;
    EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n"));

    ASSERT_TRUE(test::call(app, "save_settings", {{"json", "{}"}, {"autostart", false}}));
    EXPECT_FALSE(std::filesystem::exists(autostart_entry(sandbox)));
}

// The command-line tool saving with autostart names the launcher beside it, never itself: at
// log-in the tool would start with no command and end.
TEST(Autostart, FromTheCommandLineToolNamesTheLauncherQuoted) {
    test::Sandbox sandbox;
    // The command-line tool, copied into a folder whose name needs quoting, saves once.
    auto folder = sandbox.root() / "Program Files $HOME \"x\" 100%";
    std::filesystem::create_directories(folder);
    auto copy = folder / "fernhaulers-cli";
    std::filesystem::copy_file(std::filesystem::path(FH_BINARY_DIR) / "tools/cli/fernhaulers-cli",
                               copy);
    // Single quotes are safe here: the folder name holds none.
    auto answer = sandbox.root() / "answer";
    auto save = [&] {
        auto command =
            fmt::format("'{}' save_settings '{{\"json\":\"{{}}\",\"autostart\":true}}' >'{}'",
                        copy.string(), answer.string());
        (void)std::system(command.c_str());
        return test::Sandbox::read(answer);
    };
    // The answer is the failure's text as a JSON string.
    auto not_found = fmt::format(launcher_not_found_text, (folder / "fernhaulers").string());
    EXPECT_EQ(save(), "err " + json(not_found).dump() + "\n");
    EXPECT_FALSE(std::filesystem::exists(autostart_entry(sandbox)));
    EXPECT_EQ(test::Sandbox::read(sandbox.data() / "launcher.json"), "{}");

    test::Sandbox::write(folder / "fernhaulers", "the launcher");
    EXPECT_EQ(save(), "ok null\n");
    auto entry = test::Sandbox::read(autostart_entry(sandbox));
    auto expected = "\nExec=\"" + sandbox.root().string() +
                    "/Program Files \\\\$HOME \\\\\"x\\\\\" 100%%/fernhaulers\"\n";
    EXPECT_NE(entry.find(expected), std::string::npos) << entry;
}

// A folder name that would add lines to the desktop entry, each run at log-in.
TEST(Autostart, AFolderNameWithALineBreakWritesNoEntry) {
    test::Sandbox sandbox;
    auto folder = sandbox.root() / "a\nExec=touch pwned\n#";
    std::filesystem::create_directories(folder);
    auto copy = folder / "fernhaulers-cli";
    std::filesystem::copy_file(std::filesystem::path(FH_BINARY_DIR) / "tools/cli/fernhaulers-cli",
                               copy);
    test::Sandbox::write(folder / "fernhaulers", "the launcher");
    auto run =
        platform::run_child(copy, {"save_settings", R"({"json":"{}","autostart":true})"}, "");
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->output, "err " + json(autostart_control_character_text).dump() + "\n");
    EXPECT_FALSE(std::filesystem::exists(autostart_entry(sandbox)));
    EXPECT_EQ(test::Sandbox::read(sandbox.data() / "launcher.json"), "{}");
}

}  // namespace
}  // namespace fh
