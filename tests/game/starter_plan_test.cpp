#include "steam/starter_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/path_text.h"

namespace fh {
namespace {

using std::filesystem::path;
using Variables = std::vector<std::pair<std::string, path>>;

const path starter = "/data/Fernhaulers/client/Fernhaulers.exe";
const path data = "/data/Fernhaulers";
const path steam = "/home/anna/.steam/steam";
const path library = "/games/SteamLibrary";
const path game = library / "steamapps/common/Euro Truck Simulator 2";
const path compat_data = library / "steamapps/compatdata/227300";
const path users = compat_data / "pfx/drive_c/users";
const path wine = "/usr/bin/wine";

platform::InstalledTool valve(std::string name, std::string folder, int major, int minor) {
    return {{std::move(name), library / "steamapps/common" / folder}, std::pair{major, minor}};
}

platform::InstalledTool custom(std::string name) {
    auto folder = steam / "compatibilitytools.d" / name;
    return {{std::move(name), folder}, std::nullopt};
}

// A Windows starter on Linux with the game in a Steam library, its prefix made and Steam known,
// but no tool installed yet.
platform::StarterFindings linux_findings() {
    platform::StarterFindings found;
    found.starter = starter;
    found.windows_program = true;
    found.game_folder = game;
    found.steam_folder = steam;
    found.data_folder = data;
    found.steam_app_id = "227300";
    found.prefix_made = true;
    return found;
}

Variables proton_variables() {
    return {{"STEAM_COMPAT_DATA_PATH", compat_data},
            {"STEAM_COMPAT_INSTALL_PATH", game},
            {"SteamAppId", "227300"},
            {"SteamGameId", "227300"},
            {"STEAM_COMPAT_CLIENT_INSTALL_PATH", steam}};
}

// Paths compared as paths: the same on both systems, whatever separators joined them.
Variables as_paths(const std::vector<std::pair<std::string, std::string>>& environment) {
    Variables variables;
    for (const auto& [name, value] : environment)
        variables.emplace_back(name, path(value));
    return variables;
}

// What is run for what was found: the same decisions on every system, since only the findings
// differ between them.
TEST(StarterPlan, WhatRunsForWhatWasFound) {
    struct Case {
        std::string name;
        std::function<void(platform::StarterFindings&)> found;
        path program;
        std::vector<std::string> arguments;
        Variables environment;
        bool windows_paths;
        std::optional<path> link;  // made a link to the data folder first
    };
    const auto proton_9 = valve("proton_9", "Proton 9.0", 9, 0);
    const Case cases[] = {
        {"a Windows system runs its own program as it is",
         [](auto& found) {
             found = {};
             found.starter = starter;
             found.windows_program = true;
             found.system_runs_windows = true;
             found.game_folder = game;
             found.steam_folder = steam;
             found.data_folder = data;
         },
         starter,
         {},
         {},
         true,
         std::nullopt},
        {"a starter that is no Windows program runs as it is",
         [&](auto& found) {
             found.windows_program = false;
             found.tools = {proton_9};
         },
         starter,
         {},
         {},
         false,
         std::nullopt},
        {"the tool mapped for the game",
         [&](auto& found) {
             found.tools = {valve("proton_8", "Proton 8.0", 8, 0), proton_9};
             found.mappings = std::vector<std::string>{"proton_8", "proton_9"};
             found.wine = wine;
         },
         library / "steamapps/common/Proton 8.0/proton",
         {"run", starter.string()},
         proton_variables(),
         true,
         users / "steamuser/AppData/Local/Fernhaulers"},
        {"a tool of its own, from compatibilitytools.d",
         [&](auto& found) {
             found.tools = {proton_9, custom("GE-Proton9-20")};
             found.mappings = std::vector<std::string>{"GE-Proton9-20"};
         },
         steam / "compatibilitytools.d/GE-Proton9-20/proton",
         {"run", starter.string()},
         proton_variables(),
         true,
         users / "steamuser/AppData/Local/Fernhaulers"},
        {"no mapping: the newest numbered Proton",
         [&](auto& found) {
             found.tools = {
                 valve("proton_513", "Proton 5.13", 5, 13),
                 valve("proton_10", "Proton 10.0", 10, 0),
                 proton_9,
                 {{"proton_experimental", library / "steamapps/common/Proton - Experimental"},
                  std::nullopt}};
         },
         library / "steamapps/common/Proton 10.0/proton",
         {"run", starter.string()},
         proton_variables(),
         true,
         users / "steamuser/AppData/Local/Fernhaulers"},
        {"Steam's own folder unknown: Proton is not told it",
         [&](auto& found) {
             found.steam_folder.reset();
             found.tools = {proton_9};
         },
         library / "steamapps/common/Proton 9.0/proton",
         {"run", starter.string()},
         {{"STEAM_COMPAT_DATA_PATH", compat_data},
          {"STEAM_COMPAT_INSTALL_PATH", game},
          {"SteamAppId", "227300"},
          {"SteamGameId", "227300"}},
         true,
         users / "steamuser/AppData/Local/Fernhaulers"},
        {"a game folder named with a trailing separator is the same folder",
         [&](auto& found) {
             found.game_folder = game.string() + "/";
             found.tools = {proton_9};
         },
         library / "steamapps/common/Proton 9.0/proton",
         {"run", starter.string()},
         {{"STEAM_COMPAT_DATA_PATH", compat_data},
          {"STEAM_COMPAT_INSTALL_PATH", game.string() + "/"},
          {"SteamAppId", "227300"},
          {"SteamGameId", "227300"},
          {"STEAM_COMPAT_CLIENT_INSTALL_PATH", steam}},
         true,
         users / "steamuser/AppData/Local/Fernhaulers"},
        {"no Proton at all: Wine, as the user it runs as",
         [&](auto& found) {
             found.tools = {custom("no-proton-of-valves")};
             found.wine = wine;
             found.wine_user = "anna";
         },
         wine,
         {starter.string()},
         {{"WINEPREFIX", compat_data / "pfx"}},
         true,
         users / "anna/AppData/Local/Fernhaulers"},
    };
    for (const auto& c : cases) {
        auto found = linux_findings();
        c.found(found);
        auto plan = platform::resolve_starter_run(found);
        ASSERT_TRUE(plan) << c.name << ": " << plan.error();
        EXPECT_EQ(plan->launch.program, c.program) << c.name;
        EXPECT_EQ(plan->launch.arguments, c.arguments) << c.name;
        EXPECT_EQ(as_paths(plan->launch.environment), c.environment) << c.name;
        EXPECT_EQ(plan->launch.windows_paths, c.windows_paths) << c.name;
        ASSERT_EQ(plan->data_link.has_value(), c.link.has_value()) << c.name;
        if (c.link) {
            EXPECT_EQ(plan->data_link->link, *c.link) << c.name;
            EXPECT_EQ(plan->data_link->data_folder, data) << c.name;
        }
    }
}

TEST(StarterPlan, WhatIsMissingIsNamed) {
    const auto proton_9 = valve("proton_9", "Proton 9.0", 9, 0);
    const std::string no_library =
        "it is a Windows program, and the game was not found in a Steam library whose Proton "
        "prefix it could run in.";
    const std::pair<std::function<void(platform::StarterFindings&)>, std::string> cases[] = {
        {[](auto& found) { found.game_folder.reset(); }, no_library},
        {[](auto& found) { found.game_folder = "/games/Euro Truck Simulator 2"; }, no_library},
        {[](auto& found) { found.game_folder = library / "common/Euro Truck Simulator 2"; },
         no_library},
        {[](auto& found) { found.prefix_made = false; },
         "the game's Proton prefix " + platform::path_text(compat_data / "pfx") +
             " is missing; start the game once from Steam with Proton."},
        {[&](auto& found) {
             found.tools = {proton_9};
             found.mappings = fail("Steam's settings file config.vdf could not be read.");
         },
         "Steam's settings file config.vdf could not be read."},
        // A mapped tool that is gone is not swapped for another one, nor for Wine.
        {[&](auto& found) {
             found.tools = {proton_9};
             found.mappings = std::vector<std::string>{"proton_8", "proton_9"};
             found.wine = wine;
             found.wine_user = "anna";
         },
         "Steam runs the game with proton_8, which is not installed."},
        {[](auto& found) { found.wine_user = "anna"; },
         "it is a Windows program, and neither a Proton in Steam nor wine on the search path "
         "was found to run it."},
        {[](auto& found) { found.wine = wine; }, "the user wine runs it as could not be named."},
        {[&](auto& found) {
             found.tools = {proton_9};
             found.data_folder.reset();
         },
         "there is no local app data folder to give it."},
    };
    for (const auto& [change, text] : cases) {
        auto found = linux_findings();
        change(found);
        auto plan = platform::resolve_starter_run(found);
        ASSERT_FALSE(plan) << text;
        EXPECT_EQ(plan.error(), text);
    }
}

}  // namespace
}  // namespace fh
