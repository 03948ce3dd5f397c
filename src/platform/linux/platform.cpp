#include "platform/platform.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/text.h"
#include "platform/files.h"
#include "platform/linux/child_start.h"
#include "platform/linux/reap.h"

namespace fh::platform {

namespace {

std::optional<std::string> text_env(const char* name) {
    auto value = env(name);
    if (!value || value->empty() || !is_valid_utf8(*value)) return std::nullopt;
    return value;
}

// An XDG base folder: the variable when it holds an absolute path, else its default under
// $HOME.
std::optional<std::filesystem::path> xdg_folder(const char* variable,
                                                const std::filesystem::path& under_home) {
    if (auto xdg = text_env(variable); xdg && xdg->front() == '/') return *xdg;
    if (auto home = text_env("HOME")) return std::filesystem::path(*home) / under_home;
    return std::nullopt;
}

std::optional<std::filesystem::path> config_home() {
    return xdg_folder("XDG_CONFIG_HOME", ".config");
}

// Quotes one argument of a desktop entry's Exec key: inside double quotes, the characters
// ", `, $ and \ take a backslash; the key's value is then escaped as a desktop-entry string
// (backslashes doubled) and a literal % is written %%.
std::string exec_quoted(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    for (char c : quoted) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '%') {
            escaped += "%%";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::optional<std::filesystem::path> autostart_entry() {
    auto base = config_home();
    if (!base) return std::nullopt;
    return *base / "autostart" / "Fernhaulers.desktop";
}

}  // namespace

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> local_app_data() {
    return xdg_folder("XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> cache_home() {
    return xdg_folder("XDG_CACHE_HOME", ".cache");
}

std::optional<std::string> user_profile() {
    if (auto value = env("USERPROFILE")) return value;
    return env("HOME");
}

std::optional<std::string> user_name() {
    if (auto value = env("USERNAME")) return value;
    if (auto value = env("USER")) return value;
    return env("LOGNAME");
}

std::string system_error_text(int code) {
    char buffer[256];
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    return fmt::format("{} (os error {})", text, code);
}

std::string file_error_text(int code) {
    switch (code) {
        case ENOSPC:
        case EDQUOT:
            return failure_with_detail(disk_full_text, system_error_text(code));
        case EACCES:
        case EPERM:
        case EROFS:
            return failure_with_detail(access_denied_text, system_error_text(code));
        case ETXTBSY:
        case EBUSY:
            return failure_with_detail(file_in_use_text, system_error_text(code));
        default:
            return system_error_text(code);
    }
}

std::filesystem::path temp_folder() {
    if (auto tmpdir = env("TMPDIR"); tmpdir && !tmpdir->empty()) return *tmpdir;
    return "/tmp";
}

std::vector<std::string> program_arguments(int argc, char** argv) {
    return {argv + std::min(argc, 1), argv + argc};
}

Result<std::filesystem::path> executable_path() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return fail(system_error_text(ec.value()));
    return path;
}

std::string program_file_name(std::string_view name) {
    return std::string(name);
}

std::optional<std::filesystem::path> launcher_install_folder() {
    return std::nullopt;
}

Result<void> set_autostart(const std::filesystem::path& executable) {
    auto entry = autostart_entry();
    if (!entry) return fail(system_error_text(ENOENT));
    if (auto made = create_folders(entry->parent_path()); !made) return made;
    auto text = fmt::format(
        "[Desktop Entry]\nType=Application\nName=Fernhaulers\nExec={}\nTerminal=false\n"
        "X-GNOME-Autostart-enabled=true\n",
        exec_quoted(executable.string()));
    return write_file_atomic(*entry, text);
}

void clear_autostart() {
    if (auto entry = autostart_entry()) {
        std::error_code ignored;
        std::filesystem::remove(*entry, ignored);
    }
}

void reap_in_background(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

Result<void> start_detached(const std::string& program, const std::vector<std::string>& args) {
    auto argv = argument_vector(program.c_str(), args);
    pid_t pid = 0;
    auto environment = child_environment();
    int rc =
        ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environment.data());
    if (rc != 0) return fail(system_error_text(rc));
    reap_in_background(pid);
    return {};
}

Result<void> open_folder(const std::filesystem::path& folder) {
    return start_detached("xdg-open", {folder.string()});
}

Result<void> open_url(const std::string& url) {
    return start_detached("xdg-open", {url});
}

}  // namespace fh::platform
