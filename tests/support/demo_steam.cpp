#include "support/demo_steam.h"

#include <fmt/format.h>

#include <charconv>
#include <string>
#include <string_view>

#include "release.h"
#include "support/pe_fixture.h"
#include "support/sandbox.h"

namespace fh::test {

namespace {

// "1.53" as four version numbers, the missing ones zero: the release's game version matches
// every build of it.
PeVersion release_game_version() {
    std::uint16_t parts[4] = {0, 0, 0, 0};
    std::string_view text = site::release_game_version;
    for (auto& part : parts) {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), part);
        if (error != std::errc() || end == text.data() + text.size()) break;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

std::string in_quotes(std::string_view text) {
    return fmt::format("\"{}\"", text);
}

}  // namespace

std::filesystem::path write_demo_steam(const std::filesystem::path& home, pid_t steam_pid) {
    const auto steam = home / ".local/share/Steam";
    const auto library = home / "Games/SteamLibrary";
    Sandbox::write(home / ".steam/registry.vdf",
                   "\"Registry\"\n{\n\t\"HKCU\"\n\t{\n\t\t\"Software\"\n\t\t{\n\t\t\t\"Valve\"\n"
                   "\t\t\t{\n\t\t\t\t\"Steam\"\n\t\t\t\t{\n"
                   "\t\t\t\t\t\"SteamPath\"\t\t" +
                       in_quotes(steam.string()) +
                       "\n\t\t\t\t\t\"ActiveProcess\"\n\t\t\t\t\t{\n"
                       "\t\t\t\t\t\t\"pid\"\t\t" +
                       in_quotes(std::to_string(steam_pid)) +
                       "\n\t\t\t\t\t\t\"ActiveUser\"\t\t\"48151623\"\n"
                       "\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n");
    Sandbox::write(steam / "steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n"
                   "\t\"0\"\n\t{\n\t\t\"path\"\t\t" +
                       in_quotes(steam.string()) +
                       "\n\t\t\"label\"\t\t\"\"\n\t}\n"
                       "\t\"1\"\n\t{\n\t\t\"path\"\t\t" +
                       in_quotes(library.string()) +
                       "\n\t\t\"label\"\t\t\"Games\"\n"
                       "\t\t\"apps\"\n\t\t{\n\t\t\t\"227300\"\t\t\"8589934592\"\n\t\t}\n\t}\n}\n");
    Sandbox::write(library / "steamapps/appmanifest_227300.acf",
                   "\"AppState\"\n{\n\t\"appid\"\t\t\"227300\"\n"
                   "\t\"name\"\t\t\"Euro Truck Simulator 2\"\n"
                   "\t\"installdir\"\t\t\"Euro Truck Simulator 2\"\n}\n");
    const auto game = library / "steamapps/common/Euro Truck Simulator 2";
    const auto version = release_game_version();
    write_pe_with_version(game / "bin/win_x64/eurotrucks2.exe", version, version);
    return game;
}

}  // namespace fh::test
