#include "process.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fh::bench {

namespace {

using namespace std::chrono_literals;

pid_t parent_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

std::vector<pid_t> all_processes() {
    std::vector<pid_t> pids;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos)
            pids.push_back(std::stoi(name));
    }
    return pids;
}

}  // namespace

Environment environment_with(const Environment& changes) {
    Environment env;
    for (char** item = environ; *item != nullptr; ++item) {
        std::string entry(*item);
        auto equals = entry.find('=');
        if (equals != std::string::npos) env[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    for (const auto& [name, value] : changes)
        env[name] = value;
    return env;
}

Result<Spawned> spawn(const std::vector<std::string>& argv, const Environment& env, bool mark,
                      bool output) {
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    Environment full = env;
    int pipe_fds[2] = {-1, -1};
    if (mark) {
        if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return fail("cannot make a pipe");
        full.insert_or_assign("FH_BENCH_MARK_FD", std::string("3"));
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : full)
        entries.push_back(fmt::format("{}={}", name, value));
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int output_fds[2] = {-1, -1};
    if (output && ::pipe2(output_fds, O_CLOEXEC) != 0) {
        if (mark) {
            ::close(pipe_fds[0]);
            ::close(pipe_fds[1]);
        }
        return fail("cannot make a pipe");
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        posix_spawn_file_actions_adddup2(&actions, output_fds[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (mark) posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    Spawned spawned;
    int rc = ::posix_spawnp(&spawned.pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (mark) ::close(pipe_fds[1]);
    if (output) ::close(output_fds[1]);
    if (rc != 0) {
        if (mark) ::close(pipe_fds[0]);
        if (output) ::close(output_fds[0]);
        return fail("cannot start " + argv[0]);
    }
    spawned.mark = pipe_fds[0];
    spawned.output = output_fds[0];
    return spawned;
}

Result<std::string> output_of(const std::vector<std::string>& argv, const Environment& env) {
    auto child = spawn(argv, env, false, true);
    if (!child) return fail(child.error());
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(child->output, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(child->output);
    if (auto done = wait_success(child->pid, argv[0]); !done) return fail(done.error());
    return text;
}

Result<void> wait_success(pid_t pid, const std::string& name) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return fail("lost " + name);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail(name + " failed");
    return {};
}

Result<double> timed_run(const std::vector<std::string>& argv, const Environment& env) {
    auto start = Clock::now();
    auto child = spawn(argv, env);
    if (!child) return fail(child.error());
    if (auto done = wait_success(child->pid, argv[0]); !done) return fail(done.error());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Result<std::string> read_line(int fd, std::chrono::milliseconds limit) {
    std::string line;
    auto end = Clock::now() + limit;
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left <= 0ms) return fail("no line within the time limit");
        pollfd waiting{.fd = fd, .events = POLLIN, .revents = 0};
        if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[64];
        auto got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) return fail("the program ended before it wrote a line");
        line.append(buffer, static_cast<std::size_t>(got));
    }
    line.erase(line.find('\n'));
    return line;
}

Result<Clock::time_point> read_mark(int fd, std::chrono::milliseconds limit) {
    auto line = read_line(fd, limit);
    if (!line) return fail("no first command: " + line.error());
    long long nanoseconds = 0;
    if (std::from_chars(line->data(), line->data() + line->size(), nanoseconds).ec != std::errc())
        return fail("the program's mark is not a time");
    return Clock::time_point(std::chrono::nanoseconds(nanoseconds));
}

std::vector<pid_t> process_tree(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> links;
    for (pid_t pid : all_processes())
        links.emplace_back(pid, parent_of(pid));
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const auto& [pid, parent] : links) {
            if (parent == tree[i]) tree.push_back(pid);
        }
    }
    return tree;
}

std::map<pid_t, double> cpu_seconds(const std::vector<pid_t>& pids) {
    static const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::map<pid_t, double> seconds;
    for (pid_t pid : pids) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        // From the state on: utime and stime are the 12th and 13th fields.
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        for (int i = 0; i < 11; ++i)
            rest >> field;
        std::uint64_t user = 0;
        std::uint64_t system = 0;
        if (rest >> user >> system) seconds[pid] = static_cast<double>(user + system) / ticks;
    }
    return seconds;
}

std::uint64_t pss_bytes(const std::vector<pid_t>& pids) {
    std::uint64_t total = 0;
    for (pid_t pid : pids) {
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        std::string key;
        std::uint64_t kilobytes = 0;
        std::string line;
        while (std::getline(rollup, line)) {
            std::istringstream fields(line);
            if (fields >> key >> kilobytes && key == "Pss:") {
                total += kilobytes * 1024;
                break;
            }
        }
    }
    return total;
}

void end_tree(pid_t leader) {
    auto tree = process_tree(leader);
    ::kill(-leader, SIGTERM);
    for (pid_t pid : tree)
        ::kill(pid, SIGTERM);
    int status = 0;
    auto end = Clock::now() + 5s;
    while (::waitpid(leader, &status, WNOHANG) == 0 && Clock::now() < end)
        std::this_thread::sleep_for(10ms);
    ::kill(-leader, SIGKILL);
    for (pid_t pid : tree) {
        if (pid != leader && parent_of(pid) != -1) ::kill(pid, SIGKILL);
    }
    ::waitpid(leader, &status, 0);
}

}  // namespace fh::bench
