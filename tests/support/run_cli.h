#pragma once

#include <stdio.h>

#include <string>

namespace fh::test {

// Runs the built fernhaulers-cli with these arguments (shell words, quoted by the caller) in
// the current environment and answers everything it printed on standard output. Inline, as
// FH_BINARY_DIR is known to the test programs only.
inline std::string run_cli(const std::string& arguments) {
    auto command = std::string(FH_BINARY_DIR) + "/tools/cli/fernhaulers-cli " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string output;
    char buffer[4096];
    while (auto n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

}  // namespace fh::test
