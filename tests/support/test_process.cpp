/*
 * Starts a helper program, waits until it reports itself ready, and ends it with the owning
 * object. The constructor returns only after the child has printed a non-empty first line; a child
 * that exits before that makes it throw. The write end of the child's input stays open in the
 * parent until stop, which closes it, kills the child and reaps it.
 */
#include "support/test_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace fh::test {

std::filesystem::path game_stand_in() {
    return FH_GAME_STAND_IN;
}

std::filesystem::path copy_game_stand_in(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(game_stand_in(), path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
}

TestProcess::TestProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::optional<std::string>& argv0) {
    int in[2], out[2];
    // Close-on-exec leaves the child only the two ends copied by dup2. If it inherited the write
    // end of its own input, it would never see that input close.
    if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string first = argv0.value_or(program.string());
    std::vector<char*> argv{first.data()};
    // argv points into these strings, so they must stay unchanged until posix_spawn has returned.
    std::vector<std::string> copies(args);
    for (auto& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    if (rc != 0) {
        ::close(out[0]);
        pid_ = -1;
        throw std::runtime_error("could not start " + program.string());
    }
    // Its first line says it is ready; end of output means it failed on the way.
    std::string line;
    char byte;
    while (::read(out[0], &byte, 1) == 1 && byte != '\n')
        line += byte;
    ::close(out[0]);
    if (line.empty()) {
        stop();
        throw std::runtime_error("could not start " + program.string());
    }
}

TestProcess::~TestProcess() {
    stop();
}

void TestProcess::stop() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // A signal can interrupt the wait; without another try the child would stay a zombie.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

}  // namespace fh::test
