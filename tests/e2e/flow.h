#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "e2e/webdriver.h"

namespace fh::test {

// A phase the page did not reach in time, with what it showed instead.
struct PhaseMissed : std::runtime_error {
    PhaseMissed(std::string phase_name, const std::string& shown)
        : std::runtime_error(phase_name + " not reached; the page shows: " + shown),
          phase(std::move(phase_name)) {}
    std::string phase;
};

// The player's way through the launcher window, phase by phase: each step waits until the
// page shows the phase, saves a screenshot of it as NN-name.png in the shots folder and
// reports the phase. The demo driver and the end-to-end tests walk the same steps.
class Flow {
  public:
    using Report = std::function<void(const std::string& phase, const std::string& detail)>;

    Flow(Session& session, std::filesystem::path shots, Report report);

    // What the play bar shows: {"phase": the main button's launch phase, "button": its label,
    // "headline", "detail", "progress": the download's percent or null, "crash": the crash
    // dialog's title or null, "alert": its error text or null}.
    nlohmann::json shown();

    // Waits until `condition`, an expression over `s` (what shown() answers), holds; then
    // keeps the screenshot and reports. Throws PhaseMissed after `limit`.
    nlohmann::json reach(const std::string& phase, const std::string& condition,
                         std::chrono::milliseconds limit);
    void click(const std::string& selector) { session_.click(selector); }

    // The steps, in the order a player meets them.
    void checking();
    void download();      // waits for the package download to show progress past zero
    void ready();         // the package installed: "Sign in"
    void sign_in();       // presses Sign in; the site approves by itself
    void play();          // presses Play
    void running();       // "Fernhaulers is running"
    void game_ended();    // the game has ended with a crash dump
    void crash_dialog();  // the crash dialog asks
    void send_report();   // presses "Send report": "Thank you!"

    // Every step above.
    void all();

  private:
    Session& session_;
    std::filesystem::path shots_;
    Report report_;
    int count_ = 0;
};

}  // namespace fh::test
