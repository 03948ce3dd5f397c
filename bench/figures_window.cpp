// Start-up, memory and the bridge: the dev launcher's window against a bare WebKitGTK window
// showing the same page.
#include <fmt/format.h>
#include <sched.h>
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

// WebKit gives the page a clock of whole milliseconds, so each call starts on one of its ticks
// and the time left until the next tick after the answer is counted in turns of an idle loop,
// whose rate per millisecond is measured first. Answers the times of args[0] calls, in ms.
constexpr const char* timing_script =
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
    "})()";

std::vector<double> call_seconds(const nlohmann::json& answer) {
    if (!answer.contains("ok") || !answer["ok"].is_array())
        throw std::runtime_error("the page answered " + answer.dump());
    std::vector<double> seconds;
    for (const auto& ms : answer["ok"])
        seconds.push_back(ms.get<double>() / 1000);
    return seconds;
}

// The first `count` processors of this process's affinity, for the processes it starts next.
cpu_set_t first_processors(const cpu_set_t& all, int count) {
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&some) < count; ++cpu) {
        if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &some);
    }
    return some;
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
    bridge_at_rest_figure(bench, figures);
    bridge_during_verify_figure(bench, figures);
}

void bridge_at_rest_figure(const Bench& bench, std::vector<Figure>& figures) {
    std::string name =
        fmt::format("bridge round trip ({} load_settings invokes)", bench.bridge_calls);
    std::string goal = "p50 < 1 ms";
    // The driver starts the launcher with this process's environment: a fresh profile.
    for (const auto& [key, value] : profile_env(bench, "profile-0"))
        ::setenv(key.c_str(), value.c_str(), 1);
    try {
        test::WebDriver driver;
        test::Session session(driver);
        auto answer = session.run(timing_script, nlohmann::json::array({bench.bridge_calls}));
        session.end();
        auto seconds = call_seconds(answer);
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

// The page's calls while the client folder is verified: the launcher and the verify held to
// the same two processors, as on a two-core machine, with spans at rest and during the verify
// taken in turns. The verify is the launcher's own needed_files over the 200-file package,
// in bench/updates_side.cpp, again and again while the span lasts.
void bridge_during_verify_figure(const Bench& bench, std::vector<Figure>& figures) {
    std::string name = "bridge p99 during a verify, two cores";
    std::string goal = "≤ 2.00× the p99 at rest";
    cpu_set_t all;
    if (::sched_getaffinity(0, sizeof all, &all) != 0 || CPU_COUNT(&all) < 2) {
        figures.push_back(failed_figure(name, goal, "needs two processors"));
        print(figures.back());
        return;
    }
    auto two = first_processors(all, 2);
    ::sched_setaffinity(0, sizeof two, &two);
    auto env = bench.env;
    env["XDG_DATA_HOME"] = (bench.work / "data").string();
    auto verify = fmt::format("while '{}' hash '{}'; do :; done",
                              (bench.programs / "fernhaulers-bench-updates").string(),
                              (bench.work / "package.list").string());
    std::vector<double> rest;
    std::vector<double> during;
    try {
        test::WebDriver driver;
        test::Session session(driver);
        auto calls = nlohmann::json::array({bench.bridge_calls / 2});
        for (int round = 0; round < bench.rounds.warmups + bench.rounds.counted; ++round) {
            auto quiet = call_seconds(session.run(timing_script, calls));
            auto child = spawn({"sh", "-c", verify}, env);
            if (!child) throw std::runtime_error(child.error());
            nlohmann::json busy;
            try {
                busy = session.run(timing_script, calls);
            } catch (...) {
                end_tree(child->pid);
                throw;
            }
            end_tree(child->pid);
            if (round < bench.rounds.warmups) continue;
            auto loaded = call_seconds(busy);
            rest.insert(rest.end(), quiet.begin(), quiet.end());
            during.insert(during.end(), loaded.begin(), loaded.end());
        }
        session.end();
    } catch (const std::exception& error) {
        ::sched_setaffinity(0, sizeof all, &all);
        figures.push_back(failed_figure(name, goal, error.what()));
        print(figures.back());
        return;
    }
    ::sched_setaffinity(0, sizeof all, &all);
    double at_rest = percentile(rest, 0.99);
    double verifying = percentile(during, 0.99);
    figures.push_back(
        {.name = name,
         .launcher =
             "p99 " + seconds_text(verifying) + ", p50 " + seconds_text(percentile(during, 0.5)),
         .anchor = "p99 " + seconds_text(at_rest) + " at rest",
         .ratio = verifying / at_rest,
         .goal = goal,
         .met = goal_met(Goal::ratio_at_most, 2.0, verifying, at_rest),
         .note = fmt::format("{} load_settings calls a span, at rest and during needed_files over "
                             "the package, in turns; launcher and verify on processors {{{}}}",
                             bench.bridge_calls / 2, [&] {
                                 std::string list;
                                 for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                                     if (!CPU_ISSET(cpu, &two)) continue;
                                     list += (list.empty() ? "" : ",") + std::to_string(cpu);
                                 }
                                 return list;
                             }())});
    print(figures.back());
}

}  // namespace fh::bench
