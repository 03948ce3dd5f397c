#include "shell/shell_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <semaphore>
#include <string>
#include <vector>

namespace fh::shell {
namespace {

class RecordingWindow final : public EngineWindow {
  public:
    void minimize() override { calls.push_back("minimize"); }
    void close() override { calls.push_back("close"); }
    void start_move() override {}
    void toggle_maximized() override {}
    void pick_folder(const std::string&, std::function<void(std::optional<std::string>)>) override {
    }
    void unminimize() override { calls.push_back("unminimize"); }
    void present() override { calls.push_back("present"); }
    void hide() override { calls.push_back("hide"); }
    void focus() override { calls.push_back("focus"); }
    void keep_above(bool) override {}
    void request_attention() override { calls.push_back("request_attention"); }
    std::vector<std::string> calls;
};

// An engine whose window thread is the test's: posted tasks wait until the test runs them.
class QueueEngine final : public Engine {
  public:
    EngineWindow& window() override { return window_; }
    void post(std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ++posted_count_;
        posted_.notify_all();
    }
    void emit(std::string_view, const nlohmann::ordered_json&) override {}
    void quit() override {}

    // Runs the tasks posted so far, and those they post.
    void run_tasks() {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(mutex_);
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }
    // Waits until `total` tasks have been posted since the start (a watch thread posts its
    // last when it ends), then runs the queue.
    void run_when_posted(std::size_t total) {
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [&] { return posted_count_ >= total; });
        }
        run_tasks();
    }
    const std::vector<std::string>& calls() const { return window_.calls; }

  private:
    RecordingWindow window_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
    std::size_t posted_count_ = 0;
};

// A game watch that lasts until the test ends it.
struct HeldWatch {
    std::binary_semaphore release{0};
    std::function<void()> body() {
        return [this] { release.acquire(); };
    }
};

struct ShellAppTest : ::testing::Test {
    QueueEngine engine;
    Config config = build_config();
    ShellApp app{engine, config};
};

TEST_F(ShellAppTest, HidesForAWatchedGameAndComesBackWhenTheLastWatchEnds) {
    HeldWatch first;
    HeldWatch second;
    app.start_watch(first.body());
    app.start_watch(second.body());
    app.hide_while_game_runs();
    engine.run_tasks();
    EXPECT_EQ(engine.calls(), std::vector<std::string>{"hide"});

    first.release.release();
    engine.run_when_posted(2);
    EXPECT_EQ(engine.calls(), std::vector<std::string>{"hide"}) << "back while a game runs";

    second.release.release();
    engine.run_when_posted(3);
    EXPECT_EQ(engine.calls(), (std::vector<std::string>{"hide", "present"}));
}

TEST_F(ShellAppTest, ComesBackWhenTheGameEndsBeforeTheWatchHasScanned) {
    HeldWatch watch;
    app.start_watch(watch.body());
    app.hide_while_game_runs();
    engine.run_tasks();
    app.game_ended();
    engine.run_tasks();
    EXPECT_EQ(engine.calls(), (std::vector<std::string>{"hide", "present"}));

    // The watch's own end finds the window shown already.
    watch.release.release();
    engine.run_when_posted(3);
    EXPECT_EQ(engine.calls(), (std::vector<std::string>{"hide", "present"}));

    // A game that ends with the window never hidden leaves it alone.
    app.game_ended();
    engine.run_tasks();
    EXPECT_EQ(engine.calls(), (std::vector<std::string>{"hide", "present"}));
}

TEST_F(ShellAppTest, StaysWhenNoWatchRunsOrNoneAskedToHide) {
    // No game watched: hiding would never end.
    app.hide_while_game_runs();
    engine.run_tasks();
    EXPECT_TRUE(engine.calls().empty());

    // The watch ended before the page asked.
    HeldWatch ended;
    app.start_watch(ended.body());
    ended.release.release();
    engine.run_when_posted(2);
    app.hide_while_game_runs();
    engine.run_tasks();
    EXPECT_TRUE(engine.calls().empty());

    // A watch that ends with the window never hidden leaves it alone.
    HeldWatch shown;
    app.start_watch(shown.body());
    shown.release.release();
    engine.run_when_posted(4);
    EXPECT_TRUE(engine.calls().empty());
}

TEST_F(ShellAppTest, AWatchThatBringsTheWindowBackForACrashIsNotUndone) {
    HeldWatch watch;
    app.start_watch([&] {
        watch.release.acquire();
        auto* window = app.find_window(main_window_label);
        window->unminimize();
        window->show();
        window->set_focus();
        window->request_user_attention();
    });
    app.hide_while_game_runs();
    engine.run_tasks();
    watch.release.release();
    // The hide, the four steps that bring the window back, and the watch's end.
    engine.run_when_posted(6);
    auto calls = engine.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "hide");
    // The window ends shown: nothing hides it after the crash brought it back.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "hide"), 1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "present"), calls.end());
}

}  // namespace
}  // namespace fh::shell
