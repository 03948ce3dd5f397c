#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/commands.h"

namespace fh::test {

// An application handle that records what the code asked of it.
class FakeApp final : public AppHandle {
  public:
    struct Event {
        std::string name;
        nlohmann::ordered_json payload;
    };

    class FakeWindow final : public Window {
      public:
        void unminimize() override { record("unminimize"); }
        void show() override { record("show"); }
        void set_focus() override { record("set_focus"); }
        void set_always_on_top(bool on) override {
            record(on ? "always_on_top" : "not_always_on_top");
        }
        void request_user_attention() override { record("request_user_attention"); }
        std::vector<std::string> calls() const;

      private:
        void record(std::string call);
        mutable std::mutex mutex_;
        std::vector<std::string> calls_;
    };

    Window* find_window(std::string_view label) override;
    void send_event(std::string_view name, const nlohmann::ordered_json& payload) override;
    Result<void> open_url(const std::string& url) override;
    void exit(int code) override;
    // Keeps the watch without running it; a test runs the watch loop itself with short timings.
    void start_watch(std::function<void()> watch) override;
    void hide_while_game_runs() override;
    void game_ended() override;

    std::vector<Event> events() const;
    std::vector<std::string> opened_urls() const;
    std::vector<int> exit_codes() const;
    std::size_t watches_started() const;
    // How often the window was asked to hide while the game runs.
    std::size_t hides_while_game_runs() const;
    // How often a watch said its game had ended.
    std::size_t games_ended() const;
    // Waits until at least `count` URLs were opened, or the time is up.
    bool wait_for_urls(std::size_t count, std::chrono::milliseconds limit);

    FakeWindow window;
    bool has_window = true;
    // What the next open_url answers; empty means it succeeds.
    std::string open_url_failure;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
    std::vector<std::string> urls_;
    std::vector<int> exits_;
    std::vector<std::function<void()>> watches_;
    std::size_t hides_ = 0;
    std::size_t games_ended_ = 0;
};

// Runs one command through the table and waits for its answer.
Answer call(FakeApp& app, std::string_view name, const nlohmann::json& arguments = {},
            const Config& config = build_config());

}  // namespace fh::test
