#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace fh::bench {

// One measured run of one side: its measures (seconds, bytes, …) or why it failed.
using Side = std::function<Result<std::vector<double>>()>;
// The counted values of each side's measures: series[side][measure][run].
using Series = std::vector<std::vector<std::vector<double>>>;

struct Rounds {
    int warmups = 1;
    int counted = 5;
};

// Runs the sides in turn, A B C A B C …, first the warm-up rounds, then the counted ones;
// answers each side's counted values.
Result<Series> interleave(const std::vector<Side>& sides, const Rounds& rounds);

double median(std::vector<double> values);
// The value below which `share` (0…1) of the values lie, nearest rank.
double percentile(std::vector<double> values, double share);

// How a figure's launcher value stands against its goal.
enum class Goal {
    speed_at_least,  // anchor time / launcher time ≥ bound
    ratio_at_most,   // launcher / anchor ≤ bound
    value_below,     // launcher < bound (no anchor)
    value_at_most,   // launcher ≤ bound (no anchor)
};

struct Figure {
    std::string name{};
    std::string launcher{};  // the launcher's median, as printed
    std::string anchor{};    // the anchor's median, or "—"
    std::optional<double> ratio{};
    std::string goal{};
    bool met = false;
    std::string note{};  // extra measurements (references, percentiles)
};

// Judges a figure from the launcher's and the anchor's medians.
bool goal_met(Goal goal, double bound, double launcher, std::optional<double> anchor);

std::string seconds_text(double seconds);
std::string bytes_text(double bytes);

// The figure's line on standard output, as it is known.
void print(const Figure& figure);
// The last line: how many goals were met.
void print_summary(const std::vector<Figure>& figures);

}  // namespace fh::bench
