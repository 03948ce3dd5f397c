// fernhaulers-bench: the launcher against its anchors, side by side in one run.
//   fernhaulers-bench           full run (1 GiB inputs, 1 warm-up and 5 counted rounds)
//   fernhaulers-bench --smoke   every program once on tiny inputs, for the test run
#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "figures.h"

namespace {

std::filesystem::path own_folder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::string cpu_name() {
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        if (line.starts_with("model name")) return line.substr(line.find(':') + 2);
    }
    return "unknown CPU";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace fh::bench;
    Bench bench;
    bench.smoke = argc == 2 && std::string_view(argv[1]) == "--smoke";
    if (argc > 1 && !bench.smoke) {
        std::fprintf(stderr, "usage: fernhaulers-bench [--smoke]\n");
        return 2;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "fernhaulers-bench needs an X display (run it under xvfb-run)\n");
        return 2;
    }
    auto temporary = std::filesystem::temp_directory_path() / "fernhaulers-bench-XXXXXX";
    std::string pattern = temporary.string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    bench.work = pattern;
    bench.programs = own_folder();
    // Everything goes to 127.0.0.1; a proxy from the environment must not take it elsewhere.
    bench.env = environment_with({{"no_proxy", "*"},
                                  {"NO_PROXY", "*"},
                                  {"http_proxy", ""},
                                  {"https_proxy", ""},
                                  {"HTTPS_PROXY", ""},
                                  {"ALL_PROXY", ""}});
    constexpr std::uint64_t mib = 1024 * 1024;
    if (bench.smoke) {
        bench.rounds = {.warmups = 0, .counted = 1};
        bench.big_size = 4 * mib;
        bench.package_count = 8;
        bench.package_size = 4 * mib;
        bench.bridge_calls = 20;
    } else {
        bench.big_size = 1024 * mib;
        bench.package_count = 200;
        bench.package_size = 1024 * mib;
        bench.bridge_calls = 1000;
        std::printf("machine: %s, %u cores; interleaved runs: %d warm-up, %d counted per side\n",
                    cpu_name().c_str(), std::thread::hardware_concurrency(), bench.rounds.warmups,
                    bench.rounds.counted);
    }

    std::vector<Figure> figures;
    script_size_figure(bench, figures);
    hashing_figures(bench, figures);
    download_figure(bench, figures);
    window_figures(bench, figures);
    bridge_figure(bench, figures);
    first_paint_figure(bench, figures);
    frames_figure(bench, figures);
    memory_figure(bench, figures);
    idle_figures(bench, figures);
    print_summary(figures);

    std::error_code ignored;
    std::filesystem::remove_all(bench.work, ignored);
    // A missed goal is a result; a figure that could not be measured is a failure.
    for (const auto& figure : figures) {
        if (figure.launcher == "—") return 1;
    }
    return 0;
}
