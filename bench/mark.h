#pragma once

namespace fh::bench {

// Writes the steady-clock time in nanoseconds as a line on the descriptor FH_BENCH_MARK_FD
// names, once per process; nothing when the variable is not set.
void mark_once();

}  // namespace fh::bench
