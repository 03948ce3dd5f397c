#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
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

    // config/config.vdf with these entries inside CompatToolMapping, as Steam writes it.
    void compat_mapping(const std::string& entries) const {
        Sandbox::write(steam() / "config/config.vdf",
                       "\"InstallConfigStore\"\n{\n\t\"Software\"\n\t{\n\t\t\"Valve\"\n\t\t{\n"
                       "\t\t\t\"Steam\"\n\t\t\t{\n\t\t\t\t\"CompatToolMapping\"\n\t\t\t\t{\n" +
                           entries + "\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n");
    }
    // One mapping entry: the app (or "0", every Windows game) run with this tool.
    static std::string mapping(const std::string& app, const std::string& tool) {
        return "\"" + app + "\"\n{\n\"name\"\t\t\"" + tool +
               "\"\n\"config\"\t\t\"\"\n\"priority\"\t\t\"250\"\n}\n";
    }
    // One of Valve's Protons, as Steam installs it into a library: a folder holding the
    // "proton" script (here this shell script).
    std::filesystem::path install_proton(const std::filesystem::path& library,
                                         const std::string& folder_name,
                                         const std::string& script = "#!/bin/sh\n") const {
        auto folder = library / "steamapps/common" / folder_name;
        executable(folder / "proton", script);
        return folder;
    }
    // A tool of Steam's compatibilitytools.d, named by its compatibilitytool.vdf.
    std::filesystem::path install_custom_tool(const std::string& name,
                                              const std::string& script = "#!/bin/sh\n") const {
        auto folder = steam() / "compatibilitytools.d" / name;
        Sandbox::write(folder / "compatibilitytool.vdf",
                       "\"compatibilitytools\"\n{\n  \"compat_tools\"\n  {\n    \"" + name +
                           "\" // the internal name\n    {\n      \"install_path\" \".\"\n"
                           "      \"display_name\" \"" +
                           name +
                           "\"\n      \"from_oslist\" \"windows\"\n"
                           "      \"to_oslist\" \"linux\"\n    }\n  }\n}\n");
        executable(folder / "proton", script);
        return folder;
    }
    // The game's Proton prefix in a library, as the game's first start under Proton leaves it.
    std::filesystem::path make_prefix(const std::filesystem::path& library) const {
        auto prefix = library / "steamapps/compatdata/227300/pfx";
        std::filesystem::create_directories(prefix / "drive_c/users/steamuser/AppData/Local");
        return prefix;
    }
    static std::filesystem::path prefix_data(const std::filesystem::path& prefix) {
        return prefix / "drive_c/users/steamuser/AppData/Local/Fernhaulers";
    }

    // A file Steam's own lines begin, grown to `size` bytes by a comment that runs on to its
    // end (a sparse file: what it holds past the lines costs no disk).
    static void grow_to(const std::filesystem::path& file, std::uintmax_t size) {
        std::ofstream(file, std::ios::app) << "\n// ";
        std::filesystem::resize_file(file, size);
    }

    static void executable(const std::filesystem::path& path, const std::string& text) {
        Sandbox::write(path, text);
        using std::filesystem::perms;
        std::filesystem::permissions(path, perms::owner_all | perms::group_read |
                                               perms::group_exec | perms::others_read |
                                               perms::others_exec);
    }

  private:
    std::filesystem::path home_;
};

// The working folder moved to `folder` for the life of the object: what a relative path
// would name there must not count.
class InFolder {
  public:
    explicit InFolder(const std::filesystem::path& folder)
        : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(saved_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    std::filesystem::path saved_;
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
