#include "updates/self_update.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "platform/handover.h"
#include "platform/platform.h"

namespace fh {

namespace {

std::uint64_t version_piece(std::string_view piece) {
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    // from_chars takes no sign, so a piece of digits only either fits or is out of range.
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) return 0;
    return number;
}

// The version becomes part of a file name and of a shell command line: only plain version
// characters may do that.
bool plain_version(std::string_view version) {
    return !version.empty() && std::ranges::all_of(version, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '+' || c == '_';
    });
}

}  // namespace

std::vector<std::uint64_t> version_numbers(std::string_view text) {
    text = text.substr(0, text.find_first_of("+-"));
    if (text.empty()) return {0};
    std::vector<std::uint64_t> numbers;
    for (;;) {
        auto dot = text.find('.');
        numbers.push_back(version_piece(text.substr(0, dot)));
        if (dot == std::string_view::npos) return numbers;
        text.remove_prefix(dot + 1);
    }
}

bool launcher_update_needed(const Manifest& manifest, std::string_view own_version) {
    if (!manifest.launcher_version) return false;
    auto theirs = version_numbers(*manifest.launcher_version);
    auto ours = version_numbers(own_version);
    for (std::size_t i = 0; i < std::max(theirs.size(), ours.size()); ++i) {
        auto a = i < theirs.size() ? theirs[i] : 0;
        auto b = i < ours.size() ? ours[i] : 0;
        if (a != b) return a > b;
    }
    return false;
}

std::filesystem::path installer_file(const Manifest& manifest) {
    return platform::temp_folder() / fmt::format("Fernhaulers-Setup-{}.exe", manifest.version);
}

Result<bool> replace_launcher(const Config& config, const Manifest& manifest, UpdateRun& run,
                              const Handover& handover) {
    if (!plain_version(manifest.version)) return fail(unreadable_text);
    run.total = manifest.installer.size;
    auto installer = installer_file(manifest);
    auto temporary =
        installer.parent_path() /
        temporary_name(installer.filename().string(), [](std::string_view) { return false; });
    auto downloaded = download_verified(config,
                                        {.url = manifest.installer.url,
                                         .destination = installer,
                                         .temporary = temporary,
                                         .size = manifest.installer.size,
                                         .sha256 = manifest.installer.sha256,
                                         .runnable = true},
                                        run);
    if (!downloaded) return fail(downloaded.error());

    auto launcher = handover.launcher ? Result<std::filesystem::path>(*handover.launcher)
                                      : platform::executable_path();
    if (!launcher) return fail(launcher.error());
    auto started =
        platform::start_handover(platform::handover_command(installer, *launcher, handover.wait));
    if (!started) return fail("The installer could not start: " + started.error());
    run.app.exit(0);
    return true;
}

}  // namespace fh
