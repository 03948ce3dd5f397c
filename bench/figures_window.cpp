// Start-up, memory and the bridge: the dev launcher's window against a bare WebKitGTK window
// showing the same page.
#include <fmt/format.h>
#include <unistd.h>

#include <exception>
#include <thread>

#include "e2e/webdriver.h"
#include "figures.h"

namespace fh::bench {

namespace {

using namespace std::chrono_literals;

// Starts the program, takes the time to its page's first command, lets it settle and adds up
// the PSS of all its processes. Measures: seconds, bytes.
Side window_side(const Bench& bench, std::string program, std::chrono::milliseconds settle) {
    auto runs = std::make_shared<int>(0);
    return [&bench, program = std::move(program), settle, runs]() -> Result<std::vector<double>> {
        auto env = profile_env(bench, fmt::format("profile-{}", ++*runs));
        auto start = Clock::now();
        auto child = spawn({program}, env, true);
        if (!child) return fail(child.error());
        auto first = read_mark(child->mark, 60s);
        std::vector<double> measures;
        if (first) {
            std::this_thread::sleep_for(settle);
            measures = {std::chrono::duration<double>(*first - start).count(),
                        static_cast<double>(pss_bytes(process_tree(child->pid)))};
        }
        end_tree(child->pid);
        ::close(child->mark);
        if (!first) return fail(program + ": " + first.error());
        return measures;
    };
}

}  // namespace

Environment profile_env(const Bench& bench, const std::string& name) {
    auto home = bench.work / name;
    std::filesystem::create_directories(home);
    Environment env = bench.env;
    env["HOME"] = home.string();
    env["XDG_DATA_HOME"] = (home / "data").string();
    env["XDG_CONFIG_HOME"] = (home / "config").string();
    env["XDG_CACHE_HOME"] = (home / "cache").string();
    return env;
}

void window_figures(const Bench& bench, std::vector<Figure>& figures) {
    std::string startup = "start-up to the page's first command";
    std::string startup_goal = "≤ 1.15× the anchor's time";
    std::string memory = "memory (PSS of all processes, Home idle)";
    std::string memory_goal = "≤ 1.20× the anchor";
    auto settle = bench.smoke ? 100ms : 2000ms;
    auto series = interleave(
        {window_side(bench, (bench.programs / "fernhaulers-bench-launcher").string(), settle),
         window_side(bench, (bench.programs / "fernhaulers-bench-window").string(), settle)},
        bench.rounds);
    if (!series) {
        figures.push_back(failed_figure(startup, startup_goal, series.error()));
        print(figures.back());
        figures.push_back(failed_figure(memory, memory_goal, series.error()));
        print(figures.back());
        return;
    }
    double launcher_time = median((*series)[0][0]);
    double anchor_time = median((*series)[1][0]);
    figures.push_back({.name = startup,
                       .launcher = seconds_text(launcher_time),
                       .anchor = seconds_text(anchor_time),
                       .ratio = launcher_time / anchor_time,
                       .goal = startup_goal,
                       .met = goal_met(Goal::ratio_at_most, 1.15, launcher_time, anchor_time),
                       .note = "launcher: the dev build, exec to its first command; anchor: "
                               "bench/bare_window.cpp to its first message"});
    print(figures.back());
    double launcher_pss = median((*series)[0][1]);
    double anchor_pss = median((*series)[1][1]);
    figures.push_back({.name = memory,
                       .launcher = bytes_text(launcher_pss),
                       .anchor = bytes_text(anchor_pss),
                       .ratio = launcher_pss / anchor_pss,
                       .goal = memory_goal,
                       .met = goal_met(Goal::ratio_at_most, 1.2, launcher_pss, anchor_pss),
                       .note = fmt::format("summed from /proc/PID/smaps_rollup {} ms after the "
                                           "first command",
                                           settle.count())});
    print(figures.back());
}

void bridge_figure(const Bench& bench, std::vector<Figure>& figures) {
    std::string name =
        fmt::format("bridge round trip ({} load_settings invokes)", bench.bridge_calls);
    std::string goal = "p50 < 1 ms";
    // The driver starts the launcher with this process's environment: a fresh profile.
    for (const auto& [key, value] : profile_env(bench, "profile-0"))
        ::setenv(key.c_str(), value.c_str(), 1);
    try {
        test::WebDriver driver;
        test::Session session(driver);
        // WebKit gives the page a clock of whole milliseconds, so each call starts on one of
        // its ticks and the time left until the next tick after the answer is counted in turns
        // of an idle loop, whose rate per millisecond is measured first.
        auto answer = session.run(
            "(async () => {"
            "  const bridge = window.__FERNHAULERS__;"
            "  const now = () => performance.now();"
            "  const tick = () => { const t = now(); let n; while ((n = now()) === t); return n; };"
            "  const turns = (t) => { let k = 0; while (now() === t) k++; return k; };"
            "  const rates = [];"
            "  for (let i = 0; i < 25; i++) rates.push(turns(tick()));"
            "  rates.sort((a, b) => a - b);"
            "  const perMs = rates[12];"
            "  for (let i = 0; i < 50; i++) await bridge.invoke('load_settings');"
            "  const times = [];"
            "  for (let i = 0; i < args[0]; i++) {"
            "    const start = tick();"
            "    await bridge.invoke('load_settings');"
            "    const end = now();"
            "    times.push(Math.max(0, end + 1 - turns(end) / perMs - start));"
            "  }"
            "  return times;"
            "})()",
            nlohmann::json::array({bench.bridge_calls}));
        session.end();
        if (!answer.contains("ok") || !answer["ok"].is_array())
            throw std::runtime_error("the page answered " + answer.dump());
        std::vector<double> seconds;
        for (const auto& ms : answer["ok"])
            seconds.push_back(ms.get<double>() / 1000);
        double p50 = percentile(seconds, 0.5);
        double p99 = percentile(seconds, 0.99);
        figures.push_back(
            {.name = name,
             .launcher = "p50 " + seconds_text(p50) + ", p99 " + seconds_text(p99),
             .anchor = "—",
             .goal = goal,
             .met = goal_met(Goal::value_below, 0.001, p50, std::nullopt),
             .note =
                 "timed in the page: performance.now() ticks, refined by an idle loop's turns"});
    } catch (const std::exception& error) {
        figures.push_back(failed_figure(name, goal, error.what()));
    }
    print(figures.back());
}

}  // namespace fh::bench
