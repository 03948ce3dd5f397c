#include "e2e/webdriver.h"

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/eventually.h"

extern char** environ;

namespace fh::test {

namespace {

using namespace std::chrono_literals;

int free_loopback_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("no free loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

bool process_alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

pid_t parent_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

void wait_gone(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (pid_t pid : pids) {
        while (process_alive(pid) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(20ms);
    }
}

}  // namespace

WebDriver::WebDriver() {
    int port = free_loopback_port();
    std::string port_arg = "--port=" + std::to_string(port);
    const char* argv[] = {"WebKitWebDriver", port_arg.c_str(), "--host=127.0.0.1", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    int rc = ::posix_spawnp(&pid_, "WebKitWebDriver", &actions, nullptr,
                            const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start WebKitWebDriver");
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port);
    client_->set_read_timeout(60, 0);
    bool answered = eventually([&] {
        auto answer = client_->Get("/status");
        return answer && answer->status == 200;
    });
    if (!answered) throw std::runtime_error("WebKitWebDriver did not answer");
}

WebDriver::~WebDriver() {
    auto children = launched();
    for (pid_t child : children)
        ::kill(child, SIGTERM);
    wait_gone(children, 3000ms);
    for (pid_t child : children)
        ::kill(child, SIGKILL);
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

std::vector<pid_t> WebDriver::launched() const {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t pid = std::stoi(name);
        if (parent_of(pid) == pid_ && process_alive(pid)) children.push_back(pid);
    }
    return children;
}

nlohmann::json WebDriver::request(const std::string& method, const std::string& path,
                                  const nlohmann::json& body) {
    httplib::Result answer = method == "GET" ? client_->Get(path)
                             : method == "DELETE"
                                 ? client_->Delete(path)
                                 : client_->Post(path, body.dump(), "application/json");
    if (!answer) throw std::runtime_error(method + " " + path + ": no answer from the driver");
    auto reply = nlohmann::json::parse(answer->body, nullptr, false);
    if (reply.is_discarded() || !reply.contains("value")) {
        throw std::runtime_error(method + " " + path + ": " + answer->body);
    }
    if (answer->status != 200) {
        throw std::runtime_error(method + " " + path + ": " + reply["value"].dump());
    }
    return reply["value"];
}

Session::Session(WebDriver& driver) : driver_(driver) {
    nlohmann::json capabilities = {{"capabilities",
                                    {{"alwaysMatch",
                                      {{"webkitgtk:browserOptions",
                                        {{"binary", std::string(FH_BINARY_DIR) + "/fernhaulers"},
                                         {"args", {"--automation"}}}}}}}}};
    id_ = driver_.request("POST", "/session", capabilities).at("sessionId").get<std::string>();
    launcher_ = driver_.launched();
}

Session::~Session() {
    try {
        end();
    } catch (...) {
        // The driver's own end closes what is left.
    }
}

void Session::end() {
    if (id_.empty()) return;
    std::string id = std::move(id_);
    id_.clear();
    driver_.request("DELETE", "/session/" + id);
    wait_gone(launcher_, 5000ms);
}

nlohmann::json Session::run(const std::string& body, const nlohmann::json& args) {
    std::string script =
        "const done = arguments[arguments.length - 1];"
        "const args = Array.prototype.slice.call(arguments, 0, -1);"
        "Promise.resolve().then(() => (" +
        body +
        ")).then((v) => done({ok: v === undefined ? null : v}),"
        " (e) => done({err: e === undefined ? null : e}));";
    return driver_.request("POST", "/session/" + id_ + "/execute/async",
                           {{"script", script}, {"args", args}});
}

nlohmann::json Session::invoke(const std::string& command, const nlohmann::json& args) {
    return run("window.__FERNHAULERS__.invoke(args[0], args[1])", {command, args});
}

void Session::click(const std::string& selector) {
    auto element = driver_.request("POST", "/session/" + id_ + "/element",
                                   {{"using", "css selector"}, {"value", selector}});
    // An element reference is an object with one member under the standard's fixed name.
    auto reference = element.begin().value().get<std::string>();
    driver_.request("POST", "/session/" + id_ + "/element/" + reference + "/click",
                    nlohmann::json::object());
}

std::string Session::screenshot() {
    auto encoded = driver_.request("GET", "/session/" + id_ + "/screenshot").get<std::string>();
    std::string bytes(encoded.size(), '\0');
    std::size_t size = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                          encoded.data(), encoded.size(), nullptr, &size, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        throw std::runtime_error("the driver's screenshot is not base64");
    }
    bytes.resize(size);
    return bytes;
}

void Session::refresh() {
    driver_.request("POST", "/session/" + id_ + "/refresh", nlohmann::json::object());
}

nlohmann::json Session::window_rect() {
    return driver_.request("GET", "/session/" + id_ + "/window/rect");
}

nlohmann::json Session::set_window_rect(int width, int height) {
    return driver_.request("POST", "/session/" + id_ + "/window/rect",
                           {{"width", width}, {"height", height}});
}

}  // namespace fh::test
