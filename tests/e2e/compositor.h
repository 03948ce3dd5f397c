#pragma once

#include <sys/types.h>

namespace fh::test {

// The X display's window manager for one test: xfwm4 with its compositor, which takes GTK's
// shadow extents as outside the window, as GNOME's and KDE's managers do. Ends it when gone.
class CompositingManager {
  public:
    CompositingManager();
    ~CompositingManager();
    CompositingManager(const CompositingManager&) = delete;
    CompositingManager& operator=(const CompositingManager&) = delete;

    // Whether the compositor holds the screen.
    bool compositing();

  private:
    void start();

    pid_t pid_ = -1;
};

}  // namespace fh::test
