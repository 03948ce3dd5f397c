#include "platform/processes.h"

#include <dirent.h>

#include <charconv>
#include <filesystem>
#include <set>

#include "core/text.h"
#include "platform/files.h"
#include "platform/linux/process_program.h"

// Processes come from /proc. A process may end while it is being looked at, and another
// user's entries may be closed to us: whatever cannot be read is simply passed over.
namespace fh::platform {

namespace {

// The kernel keeps a process's short name (comm) to 15 bytes.
constexpr std::size_t comm_limit = 15;

std::filesystem::path proc(std::uint32_t pid, const char* entry) {
    return std::filesystem::path("/proc") / std::to_string(pid) / entry;
}

// The last piece of a path; Wine shows Windows paths, so "\" separates pieces too.
std::string_view base_name(std::string_view path) {
    auto cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view without_deleted_mark(std::string_view path) {
    constexpr std::string_view mark = " (deleted)";
    if (path.ends_with(mark)) path.remove_suffix(mark.size());
    return path;
}

std::optional<std::string> executable_name(std::uint32_t pid) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(proc(pid, "exe"), ec);
    if (ec) return std::nullopt;
    return std::string(base_name(without_deleted_mark(target.native())));
}

std::optional<std::string> short_name(std::uint32_t pid) {
    auto comm = read_file(proc(pid, "comm"));
    if (!comm) return std::nullopt;
    if (comm->ends_with('\n')) comm->pop_back();
    return std::move(*comm);
}

std::optional<std::string> first_argument_name(std::uint32_t pid) {
    auto cmdline = read_file(proc(pid, "cmdline"));
    if (!cmdline || cmdline->empty()) return std::nullopt;
    return std::string(base_name(cmdline->c_str()));
}

std::optional<std::uint32_t> parse_pid(std::string_view text) {
    std::uint32_t pid = 0;
    auto end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, pid);
    if (ec != std::errc() || ptr != end || pid == 0) return std::nullopt;
    return pid;
}

}  // namespace

// A native program is known by its executable file. A Windows program run through Wine or
// Proton runs as the Wine loader, which sets the short name to the program's file name and
// puts the program's path first on the command line; the two must agree, since either
// alone is truncated or freely chosen by whoever started the process.
bool runs_program(std::uint32_t pid, std::string_view name) {
    if (auto exe = executable_name(pid); exe && equal_ignoring_ascii_case(*exe, name)) return true;
    auto comm = short_name(pid);
    if (!comm || !equal_ignoring_ascii_case(*comm, name.substr(0, comm_limit))) return false;
    auto argument = first_argument_name(pid);
    return argument && equal_ignoring_ascii_case(*argument, name);
}

bool process_alive(std::uint32_t pid) {
    if (pid == 0) return false;
    auto stat = read_file(proc(pid, "stat"));
    if (!stat) return false;
    // "pid (name) state …": the name may hold anything, so look after its last ")".
    auto close = stat->rfind(')');
    if (close == std::string::npos || close + 2 >= stat->size()) return false;
    char state = (*stat)[close + 2];
    return state != 'Z' && state != 'X' && state != 'x';
}

std::optional<std::uint32_t> find_process(std::string_view name) {
    DIR* folder = ::opendir("/proc");
    if (folder == nullptr) return std::nullopt;
    std::optional<std::uint32_t> found;
    while (!found) {
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) break;
        auto pid = parse_pid(entry->d_name);
        if (pid && runs_program(*pid, name)) found = pid;
    }
    ::closedir(folder);
    return found;
}

std::optional<std::vector<std::string>> process_modules(std::uint32_t pid) {
    auto maps = read_file(proc(pid, "maps"));
    if (!maps) return std::nullopt;
    std::vector<std::string> modules;
    std::set<std::string, std::less<>> seen;
    std::string_view rest = *maps;
    while (!rest.empty()) {
        auto line_end = rest.find('\n');
        auto line = rest.substr(0, line_end);
        rest = line_end == std::string_view::npos ? std::string_view() : rest.substr(line_end + 1);
        // address perms offset device inode path: the path starts at the first "/" after the
        // five fields and runs to the end of the line (it may hold spaces).
        std::size_t at = 0;
        for (int field = 0; field < 5 && at != std::string_view::npos; ++field) {
            at = line.find_first_not_of(' ', at);
            if (at != std::string_view::npos) at = line.find(' ', at);
        }
        if (at == std::string_view::npos) continue;
        at = line.find_first_not_of(' ', at);
        if (at == std::string_view::npos || line[at] != '/') continue;
        auto module = base_name(without_deleted_mark(line.substr(at)));
        if (seen.insert(std::string(module)).second) modules.emplace_back(module);
    }
    return modules;
}

}  // namespace fh::platform
