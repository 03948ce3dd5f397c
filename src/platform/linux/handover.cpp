#include "platform/handover.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>

#include "platform/linux/child_start.h"
#include "platform/linux/reap.h"
#include "platform/platform.h"

namespace fh::platform {

namespace {

// Single quotes keep every byte literal in sh; a quote itself closes, escapes and reopens.
std::string sh_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace

// The service's installer is a Windows program; here the launcher comes from a package.
bool can_replace_itself() {
    return false;
}

std::string handover_command(const std::filesystem::path& installer,
                             const std::filesystem::path& launcher, std::chrono::seconds wait) {
    return fmt::format("sleep {}; {} /S; exec {}", wait.count(), sh_quoted(installer.string()),
                       sh_quoted(launcher.string()));
}

Result<void> start_handover(const std::string& command) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // No terminal and no pipe of the launcher's: the shell must not hold them open, nor end
    // with the launcher's session.
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    auto environment = child_environment();
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv),
                           environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) return fail(system_error_text(rc));
    // Reaped if the launcher outlives it, so a failed exit leaves no zombie behind.
    reap_in_background(pid);
    return {};
}

}  // namespace fh::platform
