#pragma once

#include <filesystem>
#include <string>

#include "support/sandbox.h"

namespace fh::test {

// A Steam installation inside a sandbox: its registry file, library list, app manifests and
// game folders, written as Steam writes them.
class SteamFixture {
  public:
    explicit SteamFixture(const Sandbox& sandbox) : home_(sandbox.home()) {}

    std::filesystem::path steam() const { return home_ / ".local/share/Steam"; }
    std::filesystem::path library(const std::string& name) const { return home_ / name; }

    // registry.vdf with these lines inside Registry › HKCU › Software › Valve › Steam.
    void registry(const std::string& steam_lines) const {
        Sandbox::write(
            home_ / ".steam/registry.vdf",
            "\"Registry\"\n{\n\t\"HKCU\"\n\t{\n\t\t\"Software\"\n\t\t{\n\t\t\t\"Valve\"\n"
            "\t\t\t{\n\t\t\t\t\"Steam\"\n\t\t\t\t{\n" +
                steam_lines + "\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n");
    }
    void steam_path(const std::filesystem::path& folder) const {
        registry("\"SteamPath\"\t\t\"" + folder.string() + "\"");
    }
    void library_list(const std::string& text) const {
        Sandbox::write(steam() / "steamapps/libraryfolders.vdf", text);
    }
    void manifest(const std::filesystem::path& library, const std::string& text) const {
        Sandbox::write(library / "steamapps/appmanifest_227300.acf", text);
    }
    // The game folder an installdir names in a library, with the executable in it.
    std::filesystem::path install(const std::filesystem::path& library,
                                  const std::string& installdir,
                                  const std::string& executable = "MZ") const {
        auto folder = library / "steamapps/common" / installdir;
        Sandbox::write(folder / "bin/win_x64/eurotrucks2.exe", executable);
        return folder;
    }
    // A library holding the game as Steam installs it.
    std::filesystem::path install_game(const std::filesystem::path& library) const {
        manifest(library,
                 "\"AppState\"\n{\n\t\"appid\"\t\t\"227300\"\n"
                 "\t\"installdir\"\t\t\"Euro Truck Simulator 2\"\n}\n");
        return install(library, "Euro Truck Simulator 2");
    }

  private:
    std::filesystem::path home_;
};

// A library list naming these folders, in Steam's layout.
inline std::string library_list_of(std::initializer_list<std::filesystem::path> folders,
                                   const std::string& line_end = "\n") {
    std::string text = "\"libraryfolders\"" + line_end + "{" + line_end;
    int index = 0;
    for (const auto& folder : folders) {
        text += "\t\"" + std::to_string(index++) + "\"" + line_end + "\t{" + line_end;
        text += "\t\t\"path\"\t\t\"" + folder.string() + "\"" + line_end;
        text += "\t\t\"label\"\t\t\"\"" + line_end + "\t}" + line_end;
    }
    return text + "}" + line_end;
}

}  // namespace fh::test
