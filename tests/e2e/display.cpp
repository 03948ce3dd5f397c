/*
 * Gives the tests a virtual screen of their own. SetUp starts Xvfb, waits on a pipe until the
 * server reports the display it took, and puts that number into DISPLAY, which programs started
 * later inherit. TearDown ends and reaps the process whose id SetUp stored, so windows may be
 * opened only between the two.
 */
#include "e2e/display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace fh::test {

void XDisplay::SetUp() {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    // Xvfb writes the number of the display it took to the descriptor once it is ready.
    std::string fd = std::to_string(pipe_fds[1]);
    const char* argv[] = {"Xvfb",    "-displayfd", fd.c_str(),     "-nolisten", "tcp",
                          "-screen", "0",          "1920x1080x24", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    int rc = ::posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv),
                            environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    ASSERT_EQ(rc, 0) << "cannot start Xvfb";
    std::string number;
    char c = 0;
    // This process has closed its own write end above, so a server that dies early gives an end of
    // file here instead of an endless wait.
    while (::read(pipe_fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(pipe_fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
}

void XDisplay::TearDown() {
    // A process id of 0 or below must not reach kill, which would then signal a whole group of
    // processes.
    if (server_ <= 0) return;
    ::kill(server_, SIGTERM);
    int status = 0;
    ::waitpid(server_, &status, 0);
}

}  // namespace fh::test
