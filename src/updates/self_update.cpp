#include "updates/self_update.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "core/text.h"
#include "platform/handover.h"
#include "platform/platform.h"
#include "updates/handover_note.h"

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

bool version_greater(std::string_view a, std::string_view b) {
    auto theirs = version_numbers(a);
    auto ours = version_numbers(b);
    for (std::size_t i = 0; i < std::max(theirs.size(), ours.size()); ++i) {
        auto x = i < theirs.size() ? theirs[i] : 0;
        auto y = i < ours.size() ? ours[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

bool launcher_update_needed(const Manifest& manifest, std::string_view own_version) {
    return manifest.launcher_version && version_greater(*manifest.launcher_version, own_version);
}

std::filesystem::path installer_file(const Manifest& manifest) {
    return platform::temp_folder() / fmt::format("Fernhaulers-Setup-{}.exe", manifest.version);
}

Result<bool> replace_launcher(const Config& config, const Manifest& manifest, UpdateRun& run,
                              const Handover& handover) {
    if (!plain_version(manifest.version)) return fail(unreadable_text);
    HandoverNote release{manifest.version, manifest.launcher_version.value_or("")};
    if (auto noted = read_handover_note(); noted && !handover_worth_trying(*noted, release))
        return fail(launcher_update_failed_text);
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
    // Written before the hand-over, so the launcher it starts again knows of it.
    if (auto noted = write_handover_note(release); !noted)
        return fail(failure_with_detail(launcher_update_failed_text, noted.error()));
    auto started =
        platform::start_handover(platform::handover_command(installer, *launcher, handover.wait));
    if (!started) {
        // Nothing was handed over, so a later try is no repeat.
        clear_handover_note();
        return fail("The installer could not start: " + started.error());
    }
    run.app.exit(0);
    return true;
}

}  // namespace fh
