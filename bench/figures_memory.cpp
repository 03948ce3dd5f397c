// Memory that stays with use: the real launcher's window, its views switched by pointer clicks
// on the rail as a player would, against the same window at start. The clicks go through the X
// server (xdotool), not the driver: the driver keeps every element it has found, and with it
// every view it was found in.
#include <fmt/format.h>
#include <stdlib.h>

#include <exception>
#include <thread>

#include "e2e/webdriver.h"
#include "figures.h"
#include "site.h"

namespace fh::bench {

namespace {

using namespace std::chrono_literals;

// Resolves once the view shown is drawn with its pictures decoded, as a player sees it.
// The view shown once the one clicked (args[0]) is up, or after ten seconds whatever is: the
// click reaches the page through the X server a moment after xdotool returns.
constexpr const char* shown_script =
    "(async () => {"
    "  const view = () => document.querySelector('.view-host')?.dataset.view ?? '';"
    "  for (const end = performance.now() + 10000; view() !== args[0] && performance.now() < end;)"
    "    await new Promise((done) => requestAnimationFrame(done));"
    "  await new Promise((done) => requestAnimationFrame(done));"
    "  await Promise.all([...document.images].map((image) => image.decode().catch(() => {})));"
    "  await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));"
    "  return view();"
    "})()";

// Resolves once Home shows the site's feed (its banner and the live figures).
constexpr const char* home_script =
    "(async () => {"
    "  const end = performance.now() + 60000;"
    "  while (!document.querySelector('.home-banner')) {"
    "    if (performance.now() > end) throw new Error('no Home');"
    "    await new Promise((done) => setTimeout(done, 50));"
    "  }"
    "  return true;"
    "})()";

// Where the rail's view buttons are in the window, in the page's pixels.
constexpr const char* rail_script =
    "[...document.querySelectorAll('.rail-views .rail-button')].map((button) => {"
    "  const box = button.getBoundingClientRect();"
    "  return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];"
    "})";

std::uint64_t tree_pss(const std::vector<pid_t>& roots) {
    std::vector<pid_t> all;
    for (auto root : roots) {
        auto tree = process_tree(root);
        all.insert(all.end(), tree.begin(), tree.end());
    }
    return pss_bytes(all);
}

}  // namespace

void memory_figure(const Bench& bench, std::vector<Figure>& figures) {
    int switches = bench.smoke ? 12 : 300;
    auto settle = bench.smoke ? 500ms : 5000ms;
    std::string name = fmt::format("memory after {} view switches", switches);
    std::string goal = "≤ 1.25× the memory at start";
    site::Site::Options options;
    options.state = std::filesystem::path(FH_BINARY_DIR) / "site-state";
    options.port = 47800;
    // No release: the window stays at rest, with nothing to download.
    options.no_release = true;
    auto site = site::Site::start(options);
    if (!site) {
        figures.push_back(
            failed_figure(name, goal, "the stand-in site did not start: " + site.error()));
        print(figures.back());
        return;
    }
    for (const auto& [key, value] : profile_env(bench, "profile-memory"))
        ::setenv(key.c_str(), value.c_str(), 1);
    std::uint64_t start = 0;
    std::uint64_t after = 0;
    try {
        test::WebDriver driver;
        test::Session session(driver);
        auto home = session.run(home_script);
        if (!home.contains("ok")) throw std::runtime_error("the page answered " + home.dump());
        auto rail = session.run(rail_script);
        if (!rail.contains("ok") || !rail["ok"].is_array() || rail["ok"].size() < 6)
            throw std::runtime_error("no rail: " + rail.dump());
        auto launcher = driver.launched();
        if (launcher.empty()) throw std::runtime_error("the driver started no launcher");
        auto window = output_of(
            {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(launcher.front())},
            bench.env);
        if (!window || window->empty()) throw std::runtime_error("no launcher window");
        auto id = window->substr(0, window->find('\n'));
        std::this_thread::sleep_for(settle);
        start = tree_pss(launcher);
        // Home, Servers, Events, News, VTC and Settings in turn, ending on Home again.
        const int views = static_cast<int>(rail["ok"].size());
        static const char* views_in_order[] = {"home", "servers",   "events",
                                               "news", "companies", "settings"};
        for (int i = 1; i <= switches; ++i) {
            int view = i % views == 0 || i == switches ? 0 : i % views;
            const auto& at = rail["ok"][static_cast<std::size_t>(view)];
            auto clicked =
                output_of({"xdotool", "mousemove", "--window", id, std::to_string(at[0].get<int>()),
                           std::to_string(at[1].get<int>()), "click", "1"},
                          bench.env);
            if (!clicked) throw std::runtime_error("xdotool: " + clicked.error());
            const char* expected = views_in_order[static_cast<std::size_t>(view)];
            auto shown = session.run(shown_script, nlohmann::json::array({expected}));
            if (shown.value("ok", nlohmann::json("")) != expected)
                throw std::runtime_error(fmt::format("click {} showed {}", i, shown.dump()));
        }
        std::this_thread::sleep_for(settle);
        after = tree_pss(launcher);
        session.end();
    } catch (const std::exception& error) {
        figures.push_back(failed_figure(name, goal, error.what()));
        print(figures.back());
        return;
    }
    auto ratio = static_cast<double>(after) / static_cast<double>(start);
    figures.push_back(
        {.name = name,
         .launcher = bytes_text(static_cast<double>(after)),
         .anchor = bytes_text(static_cast<double>(start)) + " at start",
         .ratio = ratio,
         .goal = goal,
         .met = goal_met(Goal::ratio_at_most, 1.25, static_cast<double>(after),
                         static_cast<double>(start)),
         .note = fmt::format("PSS of the launcher's processes {} ms after Home loaded, and {} ms "
                             "after the last of {} clicks on the rail (each view drawn with its "
                             "pictures), back on Home",
                             settle.count(), settle.count(), switches)});
    print(figures.back());
}

}  // namespace fh::bench
