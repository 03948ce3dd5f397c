#include "e2e/flow.h"

#include <fmt/format.h>

#include <fstream>
#include <thread>

namespace fh::test {

namespace {

using namespace std::chrono_literals;

// Reads the play bar and the crash dialog as the player sees them.
constexpr const char* shown_script = R"js((() => {
  const q = (selector) => document.querySelector(selector);
  const text = (selector) => { const e = q(selector); return e ? e.textContent.trim() : null; };
  const button = q(".main-button");
  const bar = q(".progress-line[aria-valuenow]");
  const dialog = q("[role=dialog][aria-modal=true]");
  const title = dialog && document.getElementById(dialog.getAttribute("aria-labelledby"));
  return {
    phase: button ? button.dataset.phase : null,
    button: text(".main-button span"),
    enabled: button ? button.getAttribute("aria-disabled") !== "true" : false,
    headline: text(".status-headline"),
    detail: text(".status-detail"),
    progress: bar ? Number(bar.getAttribute("aria-valuenow")) : null,
    crash: title ? title.textContent.trim() : null,
    send: text("[role=dialog] .crash-foot button:last-child"),
    alert: text("[role=dialog] [role=alert]"),
  };
})())js";

// Lets the page's finite animations (a dialog fading in) end and two frames be drawn, so the
// screenshot shows what stays; spinners and pulses run forever and are not waited for.
constexpr const char* settled_script = R"js(Promise.race([
  Promise.all(document.getAnimations()
    .filter((a) => a.effect && a.effect.getComputedTiming().endTime !== Infinity)
    .map((a) => a.finished.catch(() => null))),
  new Promise((resolve) => setTimeout(resolve, 2000)),
]).then(() => new Promise((resolve) =>
  requestAnimationFrame(() => requestAnimationFrame(() => resolve(null))))))js";

std::string file_name(int number, const std::string& phase) {
    std::string name = fmt::format("{:02}-", number);
    for (char c : phase)
        name += (c == ' ' || c == '/') ? '-' : c;
    return name + ".png";
}

std::string headline_and_detail(const nlohmann::json& s) {
    if (s["crash"].is_string()) return "dialog \"" + s["crash"].get<std::string>() + "\"";
    std::string line = s["headline"].is_string() ? s["headline"].get<std::string>() : "";
    if (s["detail"].is_string() && !s["detail"].get<std::string>().empty())
        line += " — " + s["detail"].get<std::string>();
    return line;
}

}  // namespace

Flow::Flow(Session& session, std::filesystem::path shots, Report report)
    : session_(session), shots_(std::move(shots)), report_(std::move(report)) {
    std::filesystem::create_directories(shots_);
}

nlohmann::json Flow::shown() {
    return session_.run(shown_script).at("ok");
}

// The condition is watched in the page itself, on every change of its document, and the
// first state that meets it is kept there: a phase that lasts only a moment is seen however
// long each look from here takes.
nlohmann::json Flow::reach(const std::string& phase, const std::string& condition,
                           std::chrono::milliseconds limit) {
    const std::string script = fmt::format(
        R"js((() => {{
  const shown = () => {};
  const seen = (window.__fhReached ??= {{}});
  const key = {};
  if (!(key in seen)) {{
    seen[key] = null;
    const observer = new MutationObserver(() => check());
    const check = () => {{
      const s = shown();
      if (seen[key] === null && ({})) {{
        seen[key] = s;
        observer.disconnect();
      }}
    }};
    observer.observe(document, {{ subtree: true, childList: true, characterData: true, attributes: true }});
    check();
  }}
  return seen[key] === null ? {{ s: shown(), ok: false }} : {{ s: seen[key], ok: true }};
}})())js",
        shown_script, nlohmann::json(std::to_string(count_ + 1) + " " + phase).dump(), condition);
    auto end = std::chrono::steady_clock::now() + limit;
    nlohmann::json last;
    for (;;) {
        auto answer = session_.run(script);
        if (!answer.contains("ok")) throw PhaseMissed(phase, answer.dump());
        last = answer["ok"]["s"];
        if (answer["ok"]["ok"].get<bool>()) break;
        if (std::chrono::steady_clock::now() >= end) throw PhaseMissed(phase, last.dump());
        std::this_thread::sleep_for(100ms);
    }
    session_.run(settled_script);
    auto shot = shots_ / file_name(++count_, phase);
    std::ofstream(shot, std::ios::binary) << session_.screenshot();
    report_(phase, headline_and_detail(last));
    return last;
}

void Flow::checking() {
    reach("checking", "s.phase === 'checking'", 20s);
}

void Flow::download() {
    reach("package download", "s.phase === 'downloading' && s.progress > 0", 30s);
}

void Flow::ready() {
    reach("ready", "s.phase === 'ready' && s.button === 'Sign in' && s.enabled", 180s);
}

void Flow::sign_in() {
    click(".main-button");
    reach("signed in", "s.phase === 'ready' && s.button === 'Play' && s.enabled", 60s);
}

void Flow::play() {
    click(".main-button");
    reach("play", "s.phase === 'launching' || s.phase === 'running'", 30s);
}

void Flow::running() {
    reach("game running", "s.phase === 'running' && s.headline === 'Fernhaulers is running'", 60s);
}

void Flow::game_ended() {
    reach("game ended", "s.phase !== 'running'", 120s);
}

void Flow::crash_dialog() {
    reach("crash dialog", "s.crash !== null && s.send === 'Send report'", 60s);
}

void Flow::send_report() {
    click("[role=dialog] .crash-foot button:last-child");
    reach("report sent", "s.crash === 'Thank you!'", 60s);
}

void Flow::all() {
    checking();
    download();
    ready();
    sign_in();
    play();
    running();
    game_ended();
    crash_dialog();
    send_report();
}

}  // namespace fh::test
