// Frames while the page shows a download: the real launcher's window against the stand-in
// site, whose package files trickle in so the play bar shows the download for a while, then
// the same window at rest once the package is in place.
#include <fmt/format.h>
#include <stdlib.h>

#include <exception>
#include <thread>
#include <utility>

#include "e2e/webdriver.h"
#include "figures.h"
#include "site.h"

namespace fh::bench {

namespace {

using namespace std::chrono_literals;

// Counts the page's animation frames over args[0] ms, then names its phase. A frame is a
// requestAnimationFrame turn: what the page gets to draw.
constexpr const char* rate_script =
    "new Promise((done) => {"
    "  let frames = 0, start = null;"
    "  const step = (t) => {"
    "    if (start === null) start = t; else frames++;"
    "    if (t - start < args[0]) { requestAnimationFrame(step); return; }"
    "    done([frames * 1000 / (t - start),"
    "          document.querySelector('.main-button')?.getAttribute('data-phase') ?? '']);"
    "  };"
    "  requestAnimationFrame(step);"
    "})";

constexpr const char* phase_script =
    "document.querySelector('.main-button')?.getAttribute('data-phase') ?? ''";

// Polls the page's phase until it is `wanted`.
Result<void> await_phase(test::Session& session, const std::string& wanted,
                         std::chrono::seconds limit) {
    std::string seen;
    for (auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for(50ms)) {
        auto answer = session.run(phase_script);
        seen = answer.value("ok", nlohmann::json("")).is_string() ? answer["ok"].get<std::string>()
                                                                  : "";
        if (seen == wanted) return {};
    }
    return fail("the page stayed in the phase \"" + seen + "\", not \"" + wanted + "\"");
}

// Frames a second over the span, and the phase the page was in at its end.
Result<std::pair<double, std::string>> frame_rate(test::Session& session, int span) {
    auto answer = session.run(rate_script, nlohmann::json::array({span}));
    if (!answer.contains("ok") || !answer["ok"].is_array() || answer["ok"].size() != 2)
        return fail("the page answered " + answer.dump());
    return std::pair{answer["ok"][0].get<double>(), answer["ok"][1].get<std::string>()};
}

}  // namespace

// A stand-in Steam client that runs, and a Steam with the game for the profile at `home`
// (tests/fh-demo-steam), so the page goes on from finding the game to the update.
Result<pid_t> stand_in_steam(const Bench& bench, const std::filesystem::path& home) {
    // Any live process under Steam's name will do.
    auto steam = bench.work / "bin" / "steam";
    std::error_code error;
    std::filesystem::create_directories(steam.parent_path(), error);
    std::filesystem::copy_file("/bin/sleep", steam,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) return fail("cannot make the stand-in Steam: " + error.message());
    auto child = spawn({steam.string(), "infinity"}, bench.env);
    if (!child) return fail(child.error());
    auto game = output_of({std::string(FH_BINARY_DIR) + "/tests/fh-demo-steam", home.string(),
                           std::to_string(child->pid)},
                          bench.env);
    if (!game) {
        end_tree(child->pid);
        return fail(game.error());
    }
    return child->pid;
}

void frames_figure(const Bench& bench, std::vector<Figure>& figures) {
    std::string name = "frames while downloading";
    std::string goal = "≥ 0.90× the frames at rest";
    auto span = bench.smoke ? 500 : 3000;
    // The dev launcher knows the stand-in site only on its own port, with the build's CA.
    site::Site::Options options;
    options.state = std::filesystem::path(FH_BINARY_DIR) / "site-state";
    options.port = 47800;
    options.file_trickle = bench.smoke ? 2s : 8s;
    auto site = site::Site::start(options);
    if (!site) {
        figures.push_back(
            failed_figure(name, goal, "the stand-in site did not start: " + site.error()));
        print(figures.back());
        return;
    }
    auto runs = std::make_shared<int>(0);
    // One window a round, each in a fresh profile, so each finds the package missing.
    Side one_window = [&bench, span, runs]() -> Result<std::vector<double>> {
        auto env = profile_env(bench, fmt::format("profile-frames-{}", ++*runs));
        for (const auto& [key, value] : env)
            ::setenv(key.c_str(), value.c_str(), 1);
        auto steam = stand_in_steam(bench, env["HOME"]);
        if (!steam) return fail(steam.error());
        struct Ended {
            pid_t pid;
            ~Ended() { end_tree(pid); }
        } steam_ends{*steam};
        try {
            test::WebDriver driver;
            test::Session session(driver);
            if (auto shown = await_phase(session, "downloading", 60s); !shown)
                return fail(shown.error());
            auto during = frame_rate(session, span);
            if (!during) return fail(during.error());
            if (during->second != "downloading")
                return fail("the download ended before its frames were counted");
            if (auto ready = await_phase(session, "ready", 300s); !ready)
                return fail(ready.error());
            std::this_thread::sleep_for(500ms);
            auto rest = frame_rate(session, span);
            if (!rest) return fail(rest.error());
            session.end();
            return std::vector<double>{during->first, rest->first};
        } catch (const std::exception& error) {
            return fail(error.what());
        }
    };
    // A game that another program on this machine runs (a test's stand-in) keeps the page
    // from its update: such a window is tried again.
    Side window = [&one_window]() -> Result<std::vector<double>> {
        for (int attempt = 1;; ++attempt) {
            auto measured = one_window();
            if (measured || attempt == 5 || !measured.error().contains("\"running\""))
                return measured;
        }
    };
    auto series = interleave({window}, bench.rounds);
    if (!series) {
        figures.push_back(failed_figure(name, goal, series.error()));
        print(figures.back());
        return;
    }
    double during = median((*series)[0][0]);
    double rest = median((*series)[0][1]);
    figures.push_back(
        {.name = name,
         .launcher = fmt::format("{:.1f} frames/s", during),
         .anchor = fmt::format("{:.1f} frames/s at rest", rest),
         .ratio = during / rest,
         .goal = goal,
         .met = rest > 0 && during / rest >= 0.9,
         .note = fmt::format("requestAnimationFrame turns over {} ms in the launcher's page while "
                             "its play bar shows the download (package files trickled over {} s "
                             "each by the stand-in site), then once it is ready",
                             span, options.file_trickle.count() / 1000)});
    print(figures.back());
}

}  // namespace fh::bench
