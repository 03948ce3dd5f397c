#include "updates/client_package.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "core/text.h"
#include "data/client_package.h"
#include "data/data_folder.h"
#include "platform/background_hash.h"
#include "platform/cores.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/handover.h"
#include "updates/download.h"
#include "updates/handover_note.h"
#include "updates/self_update.h"

namespace fh {

namespace {

constexpr std::size_t hash_piece = 64 * 1024;
// Each file is read on one thread and hashed on another; with a worker per core this keeps at
// most about 1 MiB per worker in flight.
constexpr std::size_t hash_block = 256 * 1024;
constexpr std::size_t hash_depth = 2;

// How the release names a file for comparison: "/" between pieces, ASCII letters lowercase.
std::string path_key(std::string_view path) {
    // "Packages\Base.PAK" becomes "packages/base.pak". Lookups in the set from named_paths must
    // use this same form, or a file of the release looks unknown.
    std::string key(path);
    std::ranges::replace(key, '\\', '/');
    return ascii_lower(key);
}

bool up_to_date(const std::filesystem::path& file, const std::string& sha256) {
    BackgroundHash hash(hash_block, hash_depth);
    // A file that is missing or can't be read counts as out of date, so it is downloaded again.
    if (!platform::read_pieces(file, hash_piece,
                               [&](std::string_view piece) { hash.update(piece); }))
        return false;
    return same_digest(hash.finish_hex(), sha256);
}

// On Windows a file is a program by its name; the files named so are made startable here.
bool program_name(std::string_view path) {
    // The length check keeps the subtraction from wrapping around on names shorter than four
    // characters.
    return path.size() >= 4 && equal_ignoring_ascii_case(path.substr(path.size() - 4), ".exe");
}

std::set<std::string> named_paths(const Manifest& manifest) {
    std::set<std::string> named;
    for (const auto& file : manifest.files)
        named.insert(path_key(file.path));
    return named;
}

// Deletes the files directly in "packages" that the release does not name. A player who
// moved the folder (or the client folder) elsewhere through a link keeps their own files
// there: nothing is deleted through a link.
void clean_packages(const std::filesystem::path& folder, const std::set<std::string>& named) {
    auto packages = folder / client_package::packages_folder;
    if (is_link(folder) || is_link(packages)) return;
    auto entries = list_folder(packages);
    if (!entries) return;
    for (const auto& entry : *entries) {
        if (entry.kind == EntryKind::folder) continue;
        auto name =
            std::string(client_package::packages_folder) + "/" + ascii_lower(path_utf8(entry.name));
        if (named.contains(name)) continue;
        // Another update run is downloading into it.
        if (platform::FileWriter::held(packages / entry.name)) continue;
        (void)remove_file(packages / entry.name);
    }
}

// Deletes the temporary files of downloads that broke off in the folders of the release's
// files, unless the release names them or another run is writing them: nothing resumes from
// one, and the release may no longer name the file it was for.
void clean_temporaries(const std::filesystem::path& folder, const Manifest& release,
                       const std::set<std::string>& named) {
    // Each folder by its key, with the path the release names it by.
    std::map<std::string, std::string> parents{{"", ""}};
    for (const auto& file : release.files) {
        auto cut = file.path.find_last_of("/\\") + 1;
        parents.emplace(path_key(file.path.substr(0, cut)), file.path.substr(0, cut));
    }
    for (const auto& [parent, path] : parents) {
        auto place = client_path(folder, path);
        if (is_link(folder) || (!parent.empty() && is_link(place))) continue;
        for (const auto& entry : list_folder(place).value_or(std::vector<FolderEntry>())) {
            auto name = ascii_lower(path_utf8(entry.name));
            if (!name.ends_with(".part") || entry.kind != EntryKind::file) continue;
            auto file = place / entry.name;
            if (named.contains(parent + name) || platform::FileWriter::held(file)) continue;
            (void)remove_file(file);
        }
    }
}

}  // namespace

nlohmann::ordered_json to_json(const UpdateStatus& status) {
    return {{"version", status.version},
            {"needed", status.needed},
            {"launcher", status.launcher},
            {"bytes", status.bytes},
            {"files", status.files}};
}

// Splits at either slash and joins piece by piece, so "a/b\c" gives folder, a, b, c with the
// platform's own separator.
std::filesystem::path client_path(const std::filesystem::path& folder, std::string_view path) {
    auto joined = folder;
    std::size_t start = 0;
    for (;;) {
        auto end = path.find_first_of("/\\", start);
        joined /= path.substr(start, end == std::string_view::npos ? end : end - start);
        if (end == std::string_view::npos) return joined;
        start = end + 1;
    }
}

std::vector<ManifestFile> needed_files(const std::vector<ManifestFile>& files) {
    auto folder = client_folder();
    if (!folder) return files;
    std::vector<char> stale(files.size(), 0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (auto i = next++; i < files.size(); i = next++)
            stale[i] = !up_to_date(client_path(*folder, files[i].path), files[i].sha256);
    };
    {
        // One core stays with the window, so the page keeps answering during the check.
        auto count = std::min<std::size_t>(platform::background_workers(), files.size());
        std::vector<std::jthread> workers;
        for (std::size_t i = 0; i < count; ++i)
            workers.emplace_back(work);
    }
    std::vector<ManifestFile> needed;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (stale[i]) needed.push_back(files[i]);
    }
    return needed;
}

Result<std::optional<UpdateStatus>> update_status(const Config& config) {
    auto manifest = fetch_manifest(config);
    if (!manifest) return fail(manifest.error());
    if (!*manifest) return std::optional<UpdateStatus>();
    const auto& release = **manifest;
    UpdateStatus status{.version = release.version};
    status.launcher = launcher_update_needed(release, config.version);
    auto needed = needed_files(release.files);
    if (status.launcher) {
        status.bytes = release.installer.size;
    } else {
        for (const auto& file : needed)
            status.bytes += file.size;
        status.files = needed.size();
    }
    status.needed = status.launcher || !needed.empty();
    return std::optional<UpdateStatus>(std::move(status));
}

Result<bool> apply_update(AppHandle& app, const Config& config) {
    settle_handover_note(config.version);
    auto manifest = fetch_manifest(config);
    if (!manifest) return fail(manifest.error());
    if (!*manifest) return false;
    const auto& release = **manifest;
    UpdateRun run(app);
    if (launcher_update_needed(release, config.version)) {
        // The client package waits for the newer launcher either way.
        if (!platform::can_replace_itself()) return fail(update_through_package_text);
        return replace_launcher(config, release, run);
    }

    auto folder = client_folder();
    if (!folder) return fail(no_data_folder);
    auto needed = needed_files(release.files);
    for (const auto& file : needed)
        run.total += file.size;

    auto named = named_paths(release);
    for (const auto& file : needed) {
        auto destination = client_path(*folder, file.path);
        // The temporary name is compared the way the release names its files.
        auto parent_key = path_key(file.path);
        parent_key.erase(parent_key.find_last_of('/') + 1);
        auto temporary = temporary_name(
            destination.filename().string(),
            [&](std::string_view name) { return named.contains(parent_key + ascii_lower(name)); });
        auto downloaded = download_verified(config,
                                            {.url = file.url,
                                             .destination = destination,
                                             .temporary = destination.parent_path() / temporary,
                                             .size = file.size,
                                             .sha256 = file.sha256,
                                             .runnable = program_name(file.path)},
                                            run);
        if (!downloaded) return fail(downloaded.error());
    }

    clean_packages(*folder, named);
    clean_temporaries(*folder, release, named);
    // The release is recorded even when it has no files, so the folder is made for it.
    if (create_folders(*folder))
        (void)write_file_atomic(*folder / client_package::version_file, release.version);
    send_progress(app, run.total, run.total, 0);
    return false;
}

}  // namespace fh
