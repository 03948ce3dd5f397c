#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "process.h"

namespace fh::bench {

// What every figure runs with.
struct Bench {
    bool smoke = false;  // tiny inputs, one run per side, no judging worth reading
    Rounds rounds;
    std::filesystem::path work;      // temporary folder for inputs and profiles
    std::filesystem::path programs;  // where the bench programs are
    Environment env;                 // loopback only: proxies off
    std::uint64_t big_size = 0;      // the one large file (and the download)
    std::size_t package_count = 0;
    std::uint64_t package_size = 0;
    std::size_t bridge_calls = 0;
};

// The bench's environment with a fresh profile (HOME and the XDG folders) in the work folder, so
// no window finds what an earlier one left.
Environment profile_env(const Bench& bench, const std::string& name);

// A figure whose measurement failed: printed as missed, with the reason.
Figure failed_figure(const std::string& name, const std::string& goal, const std::string& why);

void hashing_figures(const Bench& bench, std::vector<Figure>& figures);
void download_figure(const Bench& bench, std::vector<Figure>& figures);
void window_figures(const Bench& bench, std::vector<Figure>& figures);
// The round trip at rest, then its p99 during a verify on two cores.
void bridge_figure(const Bench& bench, std::vector<Figure>& figures);
void bridge_at_rest_figure(const Bench& bench, std::vector<Figure>& figures);
void bridge_during_verify_figure(const Bench& bench, std::vector<Figure>& figures);
// A stand-in Steam client that runs, and a Steam with the game for the profile at `home`;
// answers the client's pid, for end_tree.
Result<pid_t> stand_in_steam(const Bench& bench, const std::filesystem::path& home);

void first_paint_figure(const Bench& bench, std::vector<Figure>& figures);
void frames_figure(const Bench& bench, std::vector<Figure>& figures);
void memory_figure(const Bench& bench, std::vector<Figure>& figures);
void idle_figures(const Bench& bench, std::vector<Figure>& figures);
void script_size_figure(const Bench& bench, std::vector<Figure>& figures);

}  // namespace fh::bench
