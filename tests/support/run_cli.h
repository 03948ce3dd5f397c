#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace fh::test {

struct CliRun {
    int code;         // exit code, or -1 when it did not exit normally
    std::string out;  // everything it printed on standard output
};

// Runs the built fernhaulers-cli with these arguments (shell words, quoted by the caller) in
// the current environment. Inline, as FH_BINARY_DIR is known to the test programs only.
inline CliRun run_cli_status(const std::string& arguments) {
    auto command = std::string(FH_BINARY_DIR) + "/tools/cli/fernhaulers-cli " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string output;
    char buffer[4096];
    while (auto n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

inline std::string run_cli(const std::string& arguments) {
    return run_cli_status(arguments).out;
}

}  // namespace fh::test
