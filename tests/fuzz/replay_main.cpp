// Feeds every stored input through a harness without a fuzzing engine, so the normal build
// replays the seed corpus and the reproducers of past faults. Each argument is a folder of
// inputs; one that is missing is an error unless marked optional with a leading "?".
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"

namespace {

std::vector<std::filesystem::path> inputs(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        bool optional = argument.starts_with('?');
        std::filesystem::path folder = optional ? argument.substr(1) : argument;
        if (!std::filesystem::is_directory(folder)) {
            if (optional) continue;
            std::fprintf(stderr, "no inputs at %s\n", folder.c_str());
            return 1;
        }
        for (const auto& file : inputs(folder)) {
            std::ifstream in(file, std::ios::binary);
            std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            std::printf("%s (%zu bytes)\n", file.filename().c_str(), data.size());
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    // A replay that fed nothing proves nothing.
    return replayed > 0 ? 0 : 1;
}
