// fernhaulers-cli: runs one launcher command from a terminal through the same command table.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "core/config.h"

namespace {

constexpr const char* usage =
    "usage: fernhaulers-cli [--site URL] [--ca-file PEM] [--update-key B64] COMMAND "
    "[ARGS_JSON]\n";

// Lines from the pool, the game watch and the main thread never interleave.
std::mutex output_lock;

void print_line(const std::string& line) {
    std::lock_guard lock(output_lock);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

[[noreturn]] void finish(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    // Pool threads may still be inside a request; end without running static destructors.
    std::_Exit(code);
}

[[noreturn]] void usage_error(const std::string& message) {
    std::fprintf(stderr, "fernhaulers-cli: %s\n%s", message.c_str(), usage);
    finish(2);
}

class CliApp final : public fh::AppHandle {
  public:
    fh::Window* find_window(std::string_view) override { return nullptr; }

    void send_event(std::string_view name, const nlohmann::ordered_json& payload) override {
        print_line("event " + std::string(name) + " " + dump(payload));
    }

    fh::Result<void> open_url(const std::string& url) override {
        print_line("open " + url);
        return {};
    }

    void exit(int code) override { finish(code); }

    void start_watch(std::function<void()> watch) override {
        std::lock_guard lock(watches_lock_);
        watches_.emplace_back(std::move(watch));
    }

    // Waits for every game watch started so far, so its events still reach the output.
    void wait_for_watches() {
        for (;;) {
            std::vector<std::thread> running;
            {
                std::lock_guard lock(watches_lock_);
                running.swap(watches_);
            }
            if (running.empty()) return;
            for (auto& watch : running)
                watch.join();
        }
    }

  private:
    std::mutex watches_lock_;
    std::vector<std::thread> watches_;
};

}  // namespace

int main(int argc, char** argv) {
    fh::Config config = fh::build_config();
    int i = 1;
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage_error(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--site") {
            config.site_url = value();
        } else if (arg == "--ca-file") {
            config.ca_file = value();
        } else if (arg == "--update-key") {
            config.update_key = value();
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg.starts_with("--")) {
            usage_error("unknown option " + std::string(arg));
        } else {
            break;
        }
    }
    if (i >= argc) usage_error("no command given");
    std::string command = argv[i++];
    nlohmann::json arguments = nlohmann::json::object();
    if (i < argc) {
        arguments = nlohmann::json::parse(argv[i++], nullptr, false);
        if (arguments.is_discarded() || !arguments.is_object()) {
            usage_error("ARGS_JSON must be a JSON object");
        }
    }
    if (i < argc) usage_error("too many arguments");

    CliApp app;
    fh::Runtime runtime;
    fh::Context context{app, config, runtime};

    std::mutex mutex;
    std::condition_variable answered;
    std::optional<fh::Answer> answer;
    bool known = fh::handle_command(context, command, arguments, [&](fh::Answer a) {
        std::lock_guard lock(mutex);
        answer = std::move(a);
        answered.notify_one();
    });
    if (!known) usage_error("unknown command " + command);

    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return answer.has_value(); });
    if (*answer) {
        print_line("ok " + dump(**answer));
    } else {
        print_line("err " + dump(answer->error()));
    }
    bool ok = answer->has_value();
    lock.unlock();
    app.wait_for_watches();
    finish(ok ? 0 : 1);
}
