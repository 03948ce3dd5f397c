// Idle cost: the processor time of the dev launcher's whole process tree while it shows Home,
// on an X server of its own under a small window manager (openbox): focused just after it got
// the focus, focused with no input for longer than the page's rest delay, shown behind another
// window that has the focus, and minimised.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <thread>

#include "figures.h"
#include "site.h"

namespace fh::bench {

namespace {

using namespace std::chrono_literals;

// A program started for the measurement, ended with the object.
struct Running {
    explicit Running(pid_t started) : pid(started) {}
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    ~Running() { end_tree(pid); }
    pid_t pid;
};

Result<std::unique_ptr<Running>> start(const std::vector<std::string>& argv,
                                       const Environment& env) {
    auto child = spawn(argv, env);
    if (!child) return fail(child.error());
    return std::make_unique<Running>(child->pid);
}

// Xvfb on a display number it picks, which it writes to descriptor 3 once it takes clients.
struct Display {
    std::unique_ptr<Running> server;
    std::string name;
};

Result<Display> start_display(const Environment& env) {
    auto child = spawn(
        {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1920x1080x24"}, env, true);
    if (!child) return fail(child.error());
    Display display{std::make_unique<Running>(child->pid), ""};
    auto number = read_line(child->mark, 60s);
    ::close(child->mark);
    if (!number || number->empty()) return fail("Xvfb did not start");
    display.name = ":" + *number;
    return display;
}

Result<std::string> xdotool(const Environment& env, std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return output_of(args, env);
}

// Tries `done` every 100 ms until it holds, for up to a minute: a busy machine may be slow to
// start a window manager or map a window, and that is no verdict on the launcher.
template <typename Done>
bool within_a_minute(Done done) {
    for (auto limit = Clock::now() + 60s;; std::this_thread::sleep_for(100ms)) {
        if (done()) return true;
        if (Clock::now() > limit) return false;
    }
}

// The first mapped window that matches xdotool's search terms, once there is one.
Result<std::string> find_window(const Environment& env, const std::vector<std::string>& terms) {
    std::vector<std::string> args{"search", "--onlyvisible"};
    args.insert(args.end(), terms.begin(), terms.end());
    std::string first;
    if (within_a_minute([&] {
            auto found = xdotool(env, args);
            if (!found) return false;
            std::istringstream lines(*found);
            return std::getline(lines, first) && !first.empty();
        }))
        return first;
    return fail("no window matches xdotool search " + fmt::format("{}", fmt::join(terms, " ")));
}

// Gives the window the focus and checks that the window manager did so.
Result<void> focus(const Environment& env, const std::string& window) {
    if (within_a_minute([&] {
            (void)xdotool(env, {"windowactivate", "--sync", window});
            auto active = xdotool(env, {"getactivewindow"});
            return active && active->starts_with(window + "\n");
        }))
        return {};
    return fail("the window manager did not focus window " + window);
}

// The processor time the launcher's processes use over `span`, as a share of one core.
double core_share(pid_t launcher, std::chrono::milliseconds span) {
    auto before = cpu_seconds(process_tree(launcher));
    auto start = Clock::now();
    std::this_thread::sleep_for(span);
    auto after = cpu_seconds(process_tree(launcher));
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    double used = 0;
    for (const auto& [pid, seconds] : after) {
        auto earlier = before.find(pid);
        used += seconds - (earlier == before.end() ? 0 : earlier->second);
    }
    return used / elapsed;
}

// The page lets its endless animations rest after a minute without input (ui/src/motion.ts).
constexpr auto page_rest_delay = 60s;

struct IdleShares {
    double focused = 0;
    double resting = 0;
    double unfocused = 0;
    double hidden = 0;
};

Result<IdleShares> measure(const Bench& bench) {
    auto span = bench.smoke ? 1000ms : 20000ms;
    auto settle = bench.smoke ? 500ms : 3000ms;

    auto display = start_display(bench.env);
    if (!display) return fail(display.error());
    auto env = profile_env(bench, "profile-idle");
    env["DISPLAY"] = display->name;
    env.erase("WAYLAND_DISPLAY");
    auto manager = start({"openbox", "--sm-disable"}, env);
    if (!manager) return fail(manager.error());
    bool managed = within_a_minute([&] {
        auto check = output_of({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, env);
        return check && check->find("window id") != std::string::npos;
    });
    if (!managed) return fail("openbox did not take the display");

    auto child = spawn({(bench.programs / "fernhaulers-bench-launcher").string()}, env, true);
    if (!child) return fail(child.error());
    Running launcher(child->pid);
    auto first = read_mark(child->mark, 60s);
    ::close(child->mark);
    if (!first) return fail("launcher: " + first.error());
    auto window = find_window(env, {"--pid", std::to_string(launcher.pid)});
    if (!window) return fail(window.error());
    // Home fetches its feed and pictures and rises into place.
    std::this_thread::sleep_for(bench.smoke ? 3000ms : 8000ms);

    IdleShares shares;
    if (auto focused = focus(env, *window); !focused) return fail(focused.error());
    auto focused_at = Clock::now();
    std::this_thread::sleep_for(settle);
    shares.focused = core_share(launcher.pid, span);
    // Focusing is the last thing that reached the page; a smoke run does not wait out the rest.
    if (!bench.smoke) std::this_thread::sleep_until(focused_at + page_rest_delay + settle);
    shares.resting = core_share(launcher.pid, span);

    auto other = start({"xmessage", "-geometry", "360x120+20+20", "another window"}, env);
    if (!other) return fail(other.error());
    // xmessage does not name its process on its window; its class is its own.
    auto other_window = find_window(env, {"--class", "xmessage"});
    if (!other_window) return fail(other_window.error());
    if (auto focused = focus(env, *other_window); !focused) return fail(focused.error());
    std::this_thread::sleep_for(settle);
    shares.unfocused = core_share(launcher.pid, span);

    if (auto minimized = xdotool(env, {"windowminimize", "--sync", *window}); !minimized)
        return fail("the launcher's window could not be minimised");
    std::this_thread::sleep_for(settle);
    shares.hidden = core_share(launcher.pid, span);
    return shares;
}

std::string share_text(double share) {
    return fmt::format("{:.1f} % of a core", share * 100);
}

}  // namespace

void idle_figures(const Bench& bench, std::vector<Figure>& figures) {
    std::string resting = "idle CPU, Home focused, no input (20 s)";
    std::string resting_goal = "≤ 5 % of one core";
    std::string unfocused = "idle CPU, Home shown behind a focused window (20 s)";
    std::string unfocused_goal = "≤ 5 % of one core";
    std::string hidden = "idle CPU, Home minimised (20 s)";
    std::string hidden_goal = "≤ 2 % of one core";
    auto missed = [&](const std::string& why) {
        figures.push_back(failed_figure(resting, resting_goal, why));
        print(figures.back());
        figures.push_back(failed_figure(unfocused, unfocused_goal, why));
        print(figures.back());
        figures.push_back(failed_figure(hidden, hidden_goal, why));
        print(figures.back());
    };
    // The dev launcher knows the stand-in site only on its own port, with the build's CA.
    site::Site::Options options;
    options.state = std::filesystem::path(FH_BINARY_DIR) / "site-state";
    options.port = 47800;
    auto site = site::Site::start(options);
    if (!site) return missed("the stand-in site did not start: " + site.error());
    auto shares = measure(bench);
    if (!shares) return missed(shares.error());
    // The focused Home is the reference: what the animations cost while the player looks.
    auto note =
        "launcher tree (all its processes), utime + stime over the span; anchor: the "
        "same launcher focused, measured from 3 s after it got the focus; window manager "
        "openbox on an Xvfb of its own";
    figures.push_back({.name = resting,
                       .launcher = share_text(shares->resting),
                       .anchor = share_text(shares->focused),
                       .ratio = shares->resting / shares->focused,
                       .goal = resting_goal,
                       .met = goal_met(Goal::value_at_most, 0.05, shares->resting, std::nullopt),
                       .note = std::string(note) + "; measured from " +
                               std::to_string(page_rest_delay.count()) +
                               " s + 3 s after the focus, no input since"});
    print(figures.back());
    figures.push_back({.name = unfocused,
                       .launcher = share_text(shares->unfocused),
                       .anchor = share_text(shares->focused),
                       .ratio = shares->unfocused / shares->focused,
                       .goal = unfocused_goal,
                       .met = goal_met(Goal::value_at_most, 0.05, shares->unfocused, std::nullopt),
                       .note = note});
    print(figures.back());
    figures.push_back({.name = hidden,
                       .launcher = share_text(shares->hidden),
                       .anchor = share_text(shares->focused),
                       .ratio = shares->hidden / shares->focused,
                       .goal = hidden_goal,
                       .met = goal_met(Goal::value_at_most, 0.02, shares->hidden, std::nullopt),
                       .note = note});
    print(figures.back());
}

}  // namespace fh::bench
