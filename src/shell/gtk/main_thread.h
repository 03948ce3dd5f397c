#pragma once

#include <functional>

namespace fh::shell::gtk {

// Runs the task on the window thread, after every task posted before it (from any thread).
void post_to_window_thread(std::function<void()> task);

}  // namespace fh::shell::gtk
