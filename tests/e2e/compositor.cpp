#include "e2e/compositor.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fh::test {

CompositingManager::CompositingManager() {
    start();
}

void CompositingManager::start() {
    const char* argv[] = {"xfwm4", "--compositor=on", "--replace", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (::posix_spawnp(&pid_, "xfwm4", &actions, nullptr, const_cast<char* const*>(argv),
                       environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

CompositingManager::~CompositingManager() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

bool CompositingManager::compositing() {
    if (pid_ <= 0) return false;
    // On a busy machine xfwm4 now and then gives up while it starts; it is started again.
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        start();
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    bool composited =
        XGetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False)) != 0;
    XCloseDisplay(display);
    return composited;
}

}  // namespace fh::test
