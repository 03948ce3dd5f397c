#include "platform/game_starter.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "core/text.h"
#include "platform/files.h"
#include "platform/linux/child_run.h"
#include "platform/linux/proton.h"
#include "platform/path_text.h"
#include "platform/pe_version.h"
#include "platform/platform.h"

// A starter that is a Windows program runs where the game runs: in the Proton prefix Steam
// keeps for the game in its library (steamapps/compatdata/{app}), through the tool Steam runs
// the game with, or through Wine when no Proton is installed. Inside, the client writes its
// evidence under the prefix user's local application data folder; that folder is made a link
// to the launcher's data folder, so the launcher's scans read what the client wrote.
namespace fh::platform {

namespace {

// Proton's prefix has one user of this name, whoever runs Steam.
constexpr const char* proton_user = "steamuser";

// Wine runs programs as a user named after the one running Wine (USER, else the account's
// name), whichever user made the prefix: that user's folder is where the client writes.
std::optional<std::string> wine_user() {
    // A name that is no single folder name is none Wine could use either.
    auto usable = [](std::string_view name) {
        return !name.empty() && name != "." && name != ".." &&
               name.find('/') == std::string_view::npos;
    };
    if (auto user = env("USER"); user && !user->empty()) {
        if (!usable(*user)) return std::nullopt;
        return *user;
    }
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16 * 1024);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    if (!usable(found->pw_name)) return std::nullopt;
    return std::string(found->pw_name);
}

// The library holding a game folder that Steam installed: {library}/steamapps/common/{dir}.
std::optional<std::filesystem::path> steam_library_of(const std::filesystem::path& game) {
    // A folder named with a trailing "/" or "." pieces is the same folder.
    auto folder = game.lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    auto common = folder.parent_path();
    if (common.filename() != "common" || common.parent_path().filename() != "steamapps")
        return std::nullopt;
    return common.parent_path().parent_path();
}

std::optional<std::filesystem::path> find_on_search_path(std::string_view program) {
    auto search = env("PATH");
    if (!search) return std::nullopt;
    std::string_view rest = *search;
    while (true) {
        auto end = rest.find(':');
        auto folder = rest.substr(0, end);
        // An empty or relative entry names the working folder or one under it, which a
        // launcher has no business running programs from.
        if (std::filesystem::path(folder).is_absolute()) {
            auto candidate = std::filesystem::path(folder) / program;
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (end == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(end + 1);
    }
}

// What a name holds that is neither a folder nor a link.
std::string_view kind_of(std::filesystem::file_type type) {
    using std::filesystem::file_type;
    switch (type) {
        case file_type::regular:
            return "a file";
        case file_type::fifo:
            return "a FIFO";
        case file_type::socket:
            return "a socket";
        case file_type::block:
        case file_type::character:
            return "a device file";
        default:
            return "something that is no folder";
    }
}

// The prefix's folder of that name made a link to the launcher's data folder. A link that
// points elsewhere is repointed (a link holds nothing); a real folder the player has there is
// left alone, and the client then writes into it, out of the launcher's sight. Anything else
// there leaves the client nowhere to write, and is left for the player to move.
Result<void> link_data_folder(const std::filesystem::path& link,
                              const std::filesystem::path& data) {
    if (auto made = create_folders(data); !made) return made;
    std::error_code ec;
    auto status = std::filesystem::symlink_status(link, ec);
    if (std::filesystem::is_symlink(status)) {
        if (std::filesystem::read_symlink(link, ec) == data && !ec) return {};
    } else if (std::filesystem::is_directory(status)) {
        return {};
    } else if (std::filesystem::exists(status)) {
        return fail(fmt::format("{} named {} is in the way.", kind_of(status.type()),
                                path_text(link.filename())));
    }
    if (auto made = create_folders(link.parent_path()); !made) return made;
    // Made beside it and renamed over it, so a link there is replaced in one step.
    auto fresh = link;
    fresh += fmt::format(".{}.link", ::getpid());
    std::filesystem::remove(fresh, ec);
    std::filesystem::create_directory_symlink(data, fresh, ec);
    if (!ec) std::filesystem::rename(fresh, link, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(fresh, ignored);
        return fail(system_error_text(ec.value()));
    }
    return {};
}

}  // namespace

Result<StarterLaunch> prepare_game_starter(const std::filesystem::path& starter,
                                           const StarterContext& context) {
    if (!is_pe_image(starter)) return StarterLaunch{starter, {}, {}, false};

    auto library = context.game_folder ? steam_library_of(*context.game_folder) : std::nullopt;
    if (!library) {
        return fail(
            "it is a Windows program, and the game was not found in a Steam library whose "
            "Proton prefix it could run in.");
    }
    auto compat_data = *library / "steamapps/compatdata" / context.steam_app_id;
    auto prefix = compat_data / "pfx";
    auto users = prefix / "drive_c/users";
    std::error_code ec;
    if (!std::filesystem::is_directory(users, ec)) {
        return fail(fmt::format(
            "the game's Proton prefix {} is missing; start the game once from Steam with Proton.",
            path_text(prefix)));
    }
    // The game's own library holds Protons too, even when Steam's list does not name it.
    auto libraries = context.steam_libraries;
    libraries.push_back(*library);
    auto tool = steam_compat_tool(context.steam_folder, libraries, context.steam_app_id);
    if (!tool) return fail(tool.error());

    StarterLaunch launch;
    launch.windows_paths = true;
    std::string user = proton_user;
    if (*tool) {
        launch.program = (*tool)->folder / "proton";
        launch.arguments = {"run", starter.string()};
        launch.environment = {
            {"STEAM_COMPAT_DATA_PATH", compat_data.string()},
            {"STEAM_COMPAT_INSTALL_PATH", context.game_folder->string()},
            {"SteamAppId", context.steam_app_id},
            {"SteamGameId", context.steam_app_id},
        };
        if (context.steam_folder) {
            launch.environment.emplace_back("STEAM_COMPAT_CLIENT_INSTALL_PATH",
                                            context.steam_folder->string());
        }
    } else {
        auto wine = find_on_search_path("wine");
        if (!wine) {
            return fail(
                "it is a Windows program, and neither a Proton in Steam nor wine on the search "
                "path was found to run it.");
        }
        auto named = wine_user();
        if (!named) return fail("the user wine runs it as could not be named.");
        user = *named;
        launch.program = *wine;
        launch.arguments = {starter.string()};
        launch.environment = {{"WINEPREFIX", prefix.string()}};
    }

    if (!context.data_folder) return fail("there is no local app data folder to give it.");
    auto link = users / user / "AppData/Local" / context.data_folder->filename();
    if (auto linked = link_data_folder(link, *context.data_folder); !linked) {
        return fail(fmt::format("the launcher's data folder could not be linked into {}: {}",
                                path_text(link.parent_path()), linked.error()));
    }
    return launch;
}

// A Windows program in a Wine prefix sees the Unix root as drive Z:.
std::string starter_path_text(const StarterLaunch& launch, const std::filesystem::path& path) {
    if (!launch.windows_paths) return path_text(path);
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    auto text = "Z:" + path_text(ec ? path : absolute);
    replace_all(text, "/", "\\");
    return text;
}

Result<ChildRun> run_starter(const StarterLaunch& launch, const std::vector<std::string>& args,
                             std::string_view input) {
    auto all = launch.arguments;
    all.insert(all.end(), args.begin(), args.end());
    return run_child_with(launch.program, all, input, launch.environment);
}

}  // namespace fh::platform
