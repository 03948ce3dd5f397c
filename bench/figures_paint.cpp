// First painted Home on two cores: the time from starting a window to the first frame of the X
// screen that shows Home's banner, polled as a person would see it. The dev launcher runs with
// everything its start-up check does (the stand-in site's release, a Steam with the game, the
// client package in place, so the check hashes it); the anchor is the bare window with the same
// page, which checks nothing. Both are held to the same two processors.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fmt/format.h>
#include <sched.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

#include "figures.h"
#include "site.h"

namespace fh::bench {

namespace {

using namespace std::chrono_literals;

struct DisplayCloser {
    void operator()(::Display* display) const { XCloseDisplay(display); }
};

// The window's place on the screen, once a window of the process is mapped.
Result<std::pair<int, int>> window_place(::Display* display, const Environment& env, pid_t pid,
                                         Clock::time_point limit) {
    while (Clock::now() < limit) {
        auto found =
            output_of({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, env);
        if (found && !found->empty()) {
            auto id = std::stoul(found->substr(0, found->find('\n')));
            int x = 0;
            int y = 0;
            ::Window child = 0;
            if (XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &x, &y,
                                      &child))
                return std::pair{x, y};
        }
        std::this_thread::sleep_for(5ms);
    }
    return fail("no window of the process was mapped");
}

// Whether the screen shows Home's banner picture in the window at `place`: its right part,
// where the picture shows through the fade, is no longer one flat colour.
bool banner_shown(::Display* display, std::pair<int, int> place) {
    constexpr int left = 820;
    constexpr int top = 90;
    constexpr int width = 300;
    constexpr int height = 140;
    XImage* image = XGetImage(display, DefaultRootWindow(display), place.first + left,
                              place.second + top, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    auto channel = [](unsigned long pixel, int shift) {
        return static_cast<int>((pixel >> shift) & 0xff);
    };
    unsigned long first = XGetPixel(image, 0, 0);
    int differing = 0;
    for (int y = 0; y < height; y += 4) {
        for (int x = 0; x < width; x += 4) {
            unsigned long pixel = XGetPixel(image, x, y);
            for (int shift : {0, 8, 16}) {
                if (std::abs(channel(pixel, shift) - channel(first, shift)) > 24) {
                    ++differing;
                    break;
                }
            }
        }
    }
    XDestroyImage(image);
    // A tenth of the sampled points: the picture, not a stray edge or a caret.
    return differing * 10 > (width / 4) * (height / 4);
}

// Starts the program on two processors and answers the seconds to the first frame that shows
// Home.
Side painted_side(const Bench& bench, std::vector<std::string> argv, Environment env,
                  cpu_set_t two) {
    return [&bench, argv = std::move(argv), env = std::move(env),
            two]() -> Result<std::vector<double>> {
        std::unique_ptr<::Display, DisplayCloser> display(XOpenDisplay(nullptr));
        if (!display) return fail("cannot open the X display");
        // A window partly off the screen makes XGetImage fail; that frame counts as not shown
        // instead of ending the bench.
        XSetErrorHandler(+[](::Display*, XErrorEvent*) { return 0; });
        cpu_set_t all;
        ::sched_getaffinity(0, sizeof all, &all);
        ::sched_setaffinity(0, sizeof two, &two);
        auto start = Clock::now();
        auto child = spawn(argv, env);
        ::sched_setaffinity(0, sizeof all, &all);
        if (!child) return fail(child.error());
        struct Ended {
            pid_t pid;
            ~Ended() { end_tree(pid); }
        } ends{child->pid};
        auto limit = start + 60s;
        auto place = window_place(display.get(), bench.env, child->pid, limit);
        if (!place) return fail(argv[0] + ": " + place.error());
        while (Clock::now() < limit) {
            if (banner_shown(display.get(), *place))
                return std::vector<double>{
                    std::chrono::duration<double>(Clock::now() - start).count()};
            std::this_thread::sleep_for(2ms);
        }
        return fail(argv[0] + ": Home was not painted within a minute");
    };
}

}  // namespace

void first_paint_figure(const Bench& bench, std::vector<Figure>& figures) {
    std::string name = "first painted Home on two cores";
    std::string goal = "≤ 1.05× the bare window's time";
    auto missed = [&](const std::string& why) {
        figures.push_back(failed_figure(name, goal, why));
        print(figures.back());
    };
    cpu_set_t all;
    if (::sched_getaffinity(0, sizeof all, &all) != 0 || CPU_COUNT(&all) < 2)
        return missed("needs two processors");
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu) {
        if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &two);
    }
    site::Site::Options options;
    options.state = std::filesystem::path(FH_BINARY_DIR) / "site-state";
    options.port = 47800;
    auto site = site::Site::start(options);
    if (!site) return missed("the stand-in site did not start: " + site.error());
    // One profile for every launcher round: the game through a stand-in Steam, and the client
    // package put in place once by the command-line tool, so each start checks it.
    auto env = profile_env(bench, "profile-paint");
    auto steam = stand_in_steam(bench, env["HOME"]);
    if (!steam) return missed(steam.error());
    struct Ended {
        pid_t pid;
        ~Ended() { end_tree(pid); }
    } steam_ends{*steam};
    auto installed =
        output_of({std::string(FH_BINARY_DIR) + "/tools/cli/fernhaulers-cli", "apply_update"}, env);
    if (!installed) return missed("the client package was not installed: " + installed.error());
    auto series =
        interleave({painted_side(bench, {std::string(FH_BINARY_DIR) + "/fernhaulers"}, env, two),
                    painted_side(bench, {(bench.programs / "fernhaulers-bench-window").string()},
                                 profile_env(bench, "profile-paint-bare"), two)},
                   bench.rounds);
    if (!series) return missed(series.error());
    double launcher = median((*series)[0][0]);
    double anchor = median((*series)[1][0]);
    figures.push_back(
        {.name = name,
         .launcher = seconds_text(launcher),
         .anchor = seconds_text(anchor),
         .ratio = launcher / anchor,
         .goal = goal,
         .met = goal_met(Goal::ratio_at_most, 1.05, launcher, anchor),
         .note = "exec to the first frame of the X screen with Home's banner picture, polled "
                 "every 2 ms; launcher: the dev build with the site's release in place and "
                 "checked; anchor: bench/bare_window.cpp; both on two processors"});
    print(figures.back());
}

}  // namespace fh::bench
