#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace fh::bench {

using Clock = std::chrono::steady_clock;

// The environment of this process with some variables replaced.
using Environment = std::map<std::string, std::string>;
Environment environment_with(const Environment& changes);

struct Spawned {
    pid_t pid = -1;
    int mark = -1;    // read end of the child's descriptor 3, when asked for
    int output = -1;  // read end of the child's standard output, when asked for
};

// Starts a program in a process group of its own, its output thrown away. With `mark`, the
// child gets the write end of a pipe as descriptor 3 (FH_BENCH_MARK_FD names it); with
// `output`, its standard output goes into a pipe.
Result<Spawned> spawn(const std::vector<std::string>& argv, const Environment& env,
                      bool mark = false, bool output = false);

// Runs a program to its end and answers its standard output; fails unless it ended with 0.
Result<std::string> output_of(const std::vector<std::string>& argv, const Environment& env);

// Waits for the process; fails unless it ended with exit code 0.
Result<void> wait_success(pid_t pid, const std::string& name);

// Runs a program to its end and answers the seconds it took.
Result<double> timed_run(const std::vector<std::string>& argv, const Environment& env);

// The next line a child writes on the descriptor, without its line break.
Result<std::string> read_line(int fd, std::chrono::milliseconds limit);

// The next line the child writes on its mark descriptor: a steady-clock time in nanoseconds.
Result<Clock::time_point> read_mark(int fd, std::chrono::milliseconds limit);

// The process and every process below it.
std::vector<pid_t> process_tree(pid_t root);

// The processor time (user and system) each process has used so far, in seconds.
std::map<pid_t, double> cpu_seconds(const std::vector<pid_t>& pids);

// Proportional set size of the processes, in bytes, from /proc/PID/smaps_rollup.
std::uint64_t pss_bytes(const std::vector<pid_t>& pids);

// Ends the process group and every process of the tree, then reaps the leader.
void end_tree(pid_t leader);

}  // namespace fh::bench
