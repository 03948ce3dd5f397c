#pragma once

#include <chrono>
#include <deque>

namespace fh::shell::win32 {

// The web view's recoveries from ended browser processes, counted within a time window: a
// browser that keeps ending is given up on, while ends far apart (a runtime update today, a
// security tool next week) never add up over a long run.
class Recoveries {
  public:
    using Clock = std::chrono::milliseconds;

    Recoveries(int most, Clock window) : most_(most), window_(window) {}

    // Counts one more at `now` (a steady clock's reading); false when that makes more than
    // the most within the window, and the launcher gives up.
    bool take(Clock now);
    // How many were counted within the window up to the last one taken.
    int recent() const { return static_cast<int>(times_.size()); }

  private:
    int most_;
    Clock window_;
    std::deque<Clock> times_;
};

}  // namespace fh::shell::win32
