#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace fh::platform {

// How much of a child's output is kept: a starter's verdict is its last line, and a child
// printing hundreds of megabytes must not take as much memory.
inline constexpr std::size_t child_output_tail = 64 * 1024;

struct ChildRun {
    int exit_code = 0;  // a child ended by a signal counts as 128 plus the signal's number
    // The last `child_output_tail` bytes it wrote to its standard output, from a line's start
    // when more came before them (platform/output_tail.h).
    std::string output;
};

// Runs a program with an argument vector (no shell, no console window), in the launcher's own
// working directory and environment. `input` goes to its standard input, which is then
// closed; a child that stops reading loses the rest. Standard error is discarded. Standard
// output is read while the child runs, so a child that writes a lot never stalls; only its
// tail is kept. Once the child has exited, what it left in the pipe is
// taken and the pipe is let go, so a process it started that keeps the pipe open does not
// hold the run. Fails with the system's error text when the child cannot be created or its
// end cannot be awaited.
Result<ChildRun> run_child(const std::filesystem::path& program,
                           const std::vector<std::string>& args, std::string_view input);

}  // namespace fh::platform
