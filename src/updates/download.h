#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/app_handle.h"
#include "core/config.h"
#include "core/result.h"

namespace fh {

inline constexpr const char* server_unreachable_text = "The download server could not be reached.";
inline constexpr const char* broke_off_text = "The download broke off.";
inline constexpr const char* mismatch_text =
    "A downloaded file is not the one the release names: nothing was replaced.";
inline constexpr const char* not_replaced_text =
    "A file could not be replaced: close Euro Truck Simulator 2 and try again.";
inline constexpr const char* busy_text =
    "Another update is downloading the same file: wait for it to finish.";

// One apply_update call: its start, and the bytes all its downloads receive and will receive.
// `clock` times the progress events (tests give one of their own).
struct UpdateRun {
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit UpdateRun(AppHandle& handle, Clock time = std::chrono::steady_clock::now)
        : app(handle), clock(std::move(time)), start(clock()) {}
    AppHandle& app;
    Clock clock;
    std::chrono::steady_clock::time_point start;
    std::uint64_t total = 0;
    std::uint64_t done = 0;
};

// Sends "update-progress" to the page.
void send_progress(AppHandle& app, std::uint64_t done, std::uint64_t total,
                   std::uint64_t bytes_per_second);

// The run's rate: its bytes over the seconds since its start (at least 0.1), cut to an integer.
std::uint64_t bytes_per_second(std::uint64_t done, std::chrono::steady_clock::duration elapsed);

// The temporary file's name beside the file `name`: its extension set to "part". When that
// is `name` itself or a name `taken` claims for another file of the release, ".part" is
// appended to the whole name instead (as often as needed), so a download never writes into
// a file it does not own.
std::string temporary_name(const std::string& name,
                           const std::function<bool(std::string_view)>& taken);

struct Download {
    std::string url;
    std::filesystem::path destination;
    std::filesystem::path temporary;  // beside the destination
    std::uint64_t size = 0;
    std::string sha256;
    bool runnable = false;  // a program: the placed file must be startable
};

// The slowest a download may go: averaged over `window`, fewer than `bytes_per_second`
// ends it as broken off. (Thirty seconds without any byte end it sooner.)
struct MinimumPace {
    std::chrono::milliseconds window{60000};
    std::uint64_t bytes_per_second = 1024;
};

// Fetches one file into its temporary file while hashing it, proves length and digest, and
// only then moves it onto its destination. A body that runs past the file's size is stopped
// there. Progress goes to the run's application.
Result<void> download_verified(const Config& config, const Download& download, UpdateRun& run,
                               const MinimumPace& pace = {});

// Whether two digests in hexadecimal text are the same, letters of either case.
bool same_digest(std::string_view a, std::string_view b);

}  // namespace fh
