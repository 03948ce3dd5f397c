#include "steam/game_starter.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "core/text.h"
#include "data/data_folder.h"
#include "data/ets2.h"
#include "platform/files.h"
#include "platform/linux/child_run.h"
#include "platform/path_text.h"
#include "platform/pe_version.h"
#include "platform/platform.h"
#include "steam/install.h"
#include "steam/proton.h"

// A starter that is a Windows program runs where the game runs: in the Proton prefix Steam
// keeps for the game in its library (steamapps/compatdata/{app}), through the tool Steam runs
// the game with, or through Wine when no Proton is installed.
namespace fh::platform {

namespace {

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

StarterContext starter_context(const std::optional<std::filesystem::path>& game_folder) {
    StarterContext context{
        game_folder, steam_folder(), {}, data_folder(), std::string(ets2::steam_app_id)};
    if (context.steam_folder) context.steam_libraries = steam_libraries(*context.steam_folder);
    return context;
}

StarterFindings find_starter_facts(const std::filesystem::path& starter,
                                   const StarterContext& context) {
    StarterFindings found;
    found.starter = starter;
    found.windows_program = is_pe_image(starter);
    found.game_folder = context.game_folder;
    found.steam_folder = context.steam_folder;
    found.data_folder = context.data_folder;
    found.steam_app_id = context.steam_app_id;
    auto prefix = context.game_folder ? game_prefix(*context.game_folder, context.steam_app_id)
                                      : std::nullopt;
    // Steam is looked at only for a Windows program that can run in the game's prefix.
    if (!found.windows_program || !prefix) return found;
    std::error_code ec;
    found.prefix_made = std::filesystem::is_directory(prefix->users, ec);
    // The game's own library holds Protons too, even when Steam's list does not name it.
    auto libraries = context.steam_libraries;
    libraries.push_back(prefix->library);
    found.tools = installed_compat_tools(context.steam_folder, libraries);
    if (context.steam_folder)
        found.mappings = compat_tool_mappings(*context.steam_folder, context.steam_app_id);
    found.wine = find_on_search_path("wine");
    found.wine_user = wine_user();
    return found;
}

Result<StarterLaunch> prepare_game_starter(const std::filesystem::path& starter,
                                           const StarterContext& context) {
    auto plan = resolve_starter_run(find_starter_facts(starter, context));
    if (!plan) return fail(plan.error());
    if (const auto& link = plan->data_link) {
        if (auto linked = link_data_folder(link->link, link->data_folder); !linked) {
            return fail(fmt::format("the launcher's data folder could not be linked into {}: {}",
                                    path_text(link->link.parent_path()), linked.error()));
        }
    }
    return plan->launch;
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
