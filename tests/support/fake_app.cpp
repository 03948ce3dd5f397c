#include "support/fake_app.h"

#include <future>
#include <stdexcept>

namespace fh::test {

void FakeApp::FakeWindow::record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<std::string> FakeApp::FakeWindow::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

Window* FakeApp::find_window(std::string_view label) {
    return has_window && label == main_window_label ? &window : nullptr;
}

void FakeApp::send_event(std::string_view name, const nlohmann::ordered_json& payload) {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(name), payload});
    changed_.notify_all();
}

Result<void> FakeApp::open_url(const std::string& url) {
    std::lock_guard lock(mutex_);
    if (!open_url_failure.empty()) return fail(open_url_failure);
    urls_.push_back(url);
    changed_.notify_all();
    return {};
}

void FakeApp::exit(int code) {
    std::lock_guard lock(mutex_);
    exits_.push_back(code);
    changed_.notify_all();
}

void FakeApp::start_watch(std::function<void()> watch) {
    std::lock_guard lock(mutex_);
    watches_.push_back(std::move(watch));
}

void FakeApp::hide_while_game_runs() {
    std::lock_guard lock(mutex_);
    ++hides_;
}

void FakeApp::game_ended() {
    std::lock_guard lock(mutex_);
    ++games_ended_;
}

std::size_t FakeApp::games_ended() const {
    std::lock_guard lock(mutex_);
    return games_ended_;
}

std::size_t FakeApp::hides_while_game_runs() const {
    std::lock_guard lock(mutex_);
    return hides_;
}

std::size_t FakeApp::watches_started() const {
    std::lock_guard lock(mutex_);
    return watches_.size();
}

std::vector<FakeApp::Event> FakeApp::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> FakeApp::opened_urls() const {
    std::lock_guard lock(mutex_);
    return urls_;
}

std::vector<int> FakeApp::exit_codes() const {
    std::lock_guard lock(mutex_);
    return exits_;
}

bool FakeApp::wait_for_urls(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return urls_.size() >= count; });
}

Answer call(FakeApp& app, std::string_view name, const nlohmann::json& arguments,
            const Config& config) {
    static Runtime runtime;
    Context context{app, config, runtime};
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    bool known =
        handle_command(context, name, arguments.is_null() ? nlohmann::json::object() : arguments,
                       [promise](Answer answer) { promise->set_value(std::move(answer)); });
    if (!known) throw std::invalid_argument("not a command: " + std::string(name));
    return future.get();
}

}  // namespace fh::test
