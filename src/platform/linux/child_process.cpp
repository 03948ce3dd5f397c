#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/child_run.h"
#include "platform/linux/child_start.h"
#include "platform/output_tail.h"
#include "platform/platform.h"

namespace fh::platform {

namespace {

class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

struct Pipe {
    Fd read, write;
};

Result<void> make_pipe(Pipe& pipe) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail(system_error_text(errno));
    pipe.read.reset(fds[0]);
    pipe.write.reset(fds[1]);
    return {};
}

// The child may close its standard input at any time; the broken pipe must come back as
// EPIPE on this thread, not as a signal that ends the launcher.
ssize_t write_without_sigpipe(int fd, std::string_view bytes) {
    sigset_t pipe_only, old;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    bool was_pending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    int error = errno;
    if (n < 0 && error == EPIPE && !was_pending) {
        timespec now{};
        while (::sigtimedwait(&pipe_only, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return n;
}

// The most a pipe can hold; what the child left behind when it ended fits in it.
constexpr std::size_t pipe_limit = 1 << 20;

// Reads what is there, up to `limit` bytes, without blocking; false once the pipe has ended
// (or broke).
bool read_available(int fd, OutputTail& output, std::size_t limit = pipe_limit) {
    char buffer[65536];
    for (std::size_t taken = 0; taken < limit;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            auto read = static_cast<std::size_t>(n);
            output.append({buffer, read});
            taken += read;
        } else if (n == 0) {
            return false;
        } else if (errno == EINTR) {
            continue;
        } else {
            return errno == EAGAIN;
        }
    }
    return true;
}

void set_nonblocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

Result<pid_t> spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const ChildVariables& variables, const Pipe& in, const Pipe& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // The child starts with a clean signal state whatever this thread blocks or ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    auto argv = argument_vector(program.c_str(), args);

    pid_t pid = 0;
    std::vector<std::string> added;
    auto environment = child_environment(variables, added);
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
                           environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return fail(system_error_text(rc));
    return pid;
}

}  // namespace

Result<ChildRun> run_child(const std::filesystem::path& program,
                           const std::vector<std::string>& args, std::string_view input) {
    return run_child_with(program, args, input, {});
}

Result<ChildRun> run_child_with(const std::filesystem::path& program,
                                const std::vector<std::string>& args, std::string_view input,
                                const ChildVariables& variables) {
    Pipe in, out;
    if (auto made = make_pipe(in); !made) return fail(made.error());
    if (auto made = make_pipe(out); !made) return fail(made.error());
    auto pid = spawn(program, args, variables, in, out);
    in.read.reset();
    out.write.reset();
    if (!pid) return fail(pid.error());

    // Its exit is watched beside the pipes, so output is read only until the child is gone.
    Fd exited(static_cast<int>(::syscall(SYS_pidfd_open, *pid, 0)));
    set_nonblocking(in.write.get());
    set_nonblocking(out.read.get());

    ChildRun run;
    OutputTail output(child_output_tail);
    std::string_view rest = input;
    if (rest.empty()) in.write.reset();
    while (out.read.open()) {
        pollfd fds[3];
        nfds_t count = 0;
        int input_at = -1, exit_at = -1;
        if (in.write.open()) {
            input_at = static_cast<int>(count);
            fds[count++] = {in.write.get(), POLLOUT, 0};
        }
        const int output_at = static_cast<int>(count);
        fds[count++] = {out.read.get(), POLLIN, 0};
        if (exited.open()) {
            exit_at = static_cast<int>(count);
            fds[count++] = {exited.get(), POLLIN, 0};
        }
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (input_at >= 0 && fds[input_at].revents != 0) {
            ssize_t n = write_without_sigpipe(in.write.get(), rest);
            if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
            if (rest.empty() || (n < 0 && errno != EAGAIN && errno != EINTR)) in.write.reset();
        }
        if (fds[output_at].revents != 0 && !read_available(out.read.get(), output)) {
            out.read.reset();
        }
        // Whatever still writes to the pipe after the child's end is not the child.
        if (exit_at >= 0 && (fds[exit_at].revents & POLLIN) != 0) {
            read_available(out.read.get(), output);
            out.read.reset();
        }
    }
    in.write.reset();
    out.read.reset();
    run.output = std::move(output).take();

    int status = 0;
    while (::waitpid(*pid, &status, 0) < 0) {
        if (errno != EINTR) return fail(system_error_text(errno));
    }
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

}  // namespace fh::platform
