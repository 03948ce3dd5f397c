#include "shell/win32/recoveries.h"

namespace fh::shell::win32 {

bool Recoveries::take(Clock now) {
    while (!times_.empty() && now - times_.front() >= window_)
        times_.pop_front();
    times_.push_back(now);
    return recent() <= most_;
}

}  // namespace fh::shell::win32
