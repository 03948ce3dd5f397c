#include "harness.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fh::bench {

Result<Series> interleave(const std::vector<Side>& sides, const Rounds& rounds) {
    Series series(sides.size());
    for (int round = 0; round < rounds.warmups + rounds.counted; ++round) {
        for (std::size_t side = 0; side < sides.size(); ++side) {
            auto value = sides[side]();
            if (!value) return fail(value.error());
            if (round < rounds.warmups) continue;
            series[side].resize(value->size());
            for (std::size_t measure = 0; measure < value->size(); ++measure)
                series[side][measure].push_back((*value)[measure]);
        }
    }
    return series;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

bool goal_met(Goal goal, double bound, double launcher, std::optional<double> anchor) {
    switch (goal) {
        case Goal::speed_at_least:
            return anchor && launcher > 0 && *anchor / launcher >= bound;
        case Goal::ratio_at_most:
            return anchor && *anchor > 0 && launcher / *anchor <= bound;
        case Goal::value_below:
            return launcher < bound;
        case Goal::value_at_most:
            return launcher <= bound;
    }
    return false;
}

std::string seconds_text(double seconds) {
    if (seconds < 0.001) return fmt::format("{:.1f} µs", seconds * 1e6);
    if (seconds < 1) return fmt::format("{:.1f} ms", seconds * 1e3);
    return fmt::format("{:.3f} s", seconds);
}

std::string bytes_text(double bytes) {
    if (bytes >= 1e6) return fmt::format("{:.1f} MB", bytes / 1e6);
    return fmt::format("{:.1f} KB", bytes / 1e3);
}

void print(const Figure& figure) {
    std::string ratio = figure.ratio ? fmt::format("{:.2f}×", *figure.ratio) : "—";
    std::printf("%s: launcher %s, anchor %s, ratio %s, goal %s: %s\n", figure.name.c_str(),
                figure.launcher.c_str(), figure.anchor.c_str(), ratio.c_str(), figure.goal.c_str(),
                figure.met ? "met" : "missed");
    if (!figure.note.empty()) std::printf("    %s\n", figure.note.c_str());
    std::fflush(stdout);
}

void print_summary(const std::vector<Figure>& figures) {
    auto met = std::count_if(figures.begin(), figures.end(), [](const Figure& f) { return f.met; });
    std::printf("goals met: %zu of %zu\n", static_cast<std::size_t>(met), figures.size());
    std::fflush(stdout);
}

}  // namespace fh::bench
