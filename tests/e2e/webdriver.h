#pragma once

#include <sys/types.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace fh::test {

// A running WebKitWebDriver on a loopback port, started with this process's environment
// (which the launcher it starts inherits). Ending it ends every process it started.
class WebDriver {
  public:
    WebDriver();
    ~WebDriver();
    WebDriver(const WebDriver&) = delete;
    WebDriver& operator=(const WebDriver&) = delete;

    // Sends one request; the answer's "value", or throws with the driver's error.
    nlohmann::json request(const std::string& method, const std::string& path,
                           const nlohmann::json& body = nullptr);
    // The processes the driver started (the launcher), by pid.
    std::vector<pid_t> launched() const;

  private:
    pid_t pid_ = -1;
    std::unique_ptr<httplib::Client> client_;
};

// One WebDriver session: one run of the real launcher window, driven from its page.
class Session {
  public:
    explicit Session(WebDriver& driver);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs `body`, an expression of a promise (or a value) over `args`, in the page; answers
    // {"ok": value} or {"err": reason}.
    nlohmann::json run(const std::string& body,
                       const nlohmann::json& args = nlohmann::json::array());
    // Calls window.__FERNHAULERS__.invoke.
    nlohmann::json invoke(const std::string& command,
                          const nlohmann::json& args = nlohmann::json::object());

    // Clicks the first element the CSS selector finds, as a pointer would (the driver
    // scrolls it into view and fails when something else covers it).
    void click(const std::string& selector);
    // The window's content as PNG bytes.
    std::string screenshot();

    // Reloads the page and waits until it has loaded.
    void refresh();
    nlohmann::json window_rect();
    nlohmann::json set_window_rect(int width, int height);

    // Ends the session and waits until the launcher process has ended.
    void end();

  private:
    WebDriver& driver_;
    std::string id_;
    std::vector<pid_t> launcher_;
};

}  // namespace fh::test
