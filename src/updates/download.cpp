#include "updates/download.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/text.h"
#include "platform/background_blocks.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/sha256.h"
#include "web/http.h"

namespace fh {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto progress_interval = 200ms;
// Pieces of up to 512 KiB (libcurl gives 16 KiB by default): fewer for the receiver to take.
constexpr std::size_t receive_buffer = 512 * 1024;

std::string server_answered_text(long status) {
    return fmt::format("The download server answered {}.", status);
}

// The bytes of one download on their way to the temporary file: every piece is hashed,
// written and counted in arrival order. The hash and the writes each run on a thread of their
// own over the same 1 MiB blocks, so neither holds up the transfer: writing the body in the
// pieces the transfer delivers, on its own thread, cost a third of its speed.
class Receiver {
  public:
    // Both arguments are kept by reference and must outlive the receiver.
    Receiver(const Download& download, UpdateRun& run) : download_(download), run_(run) {}

    // Makes the destination's folders and the temporary file; false stops the transfer.
    bool open() {
        if (auto made = create_folders(download_.destination.parent_path()); !made) {
            failure_ = made.error();
            return false;
        }
        auto writer = platform::FileWriter::create(download_.temporary, download_.runnable);
        if (!writer) {
            // Only a download of another update run holds a temporary file.
            failure_ =
                writer.error() == platform::FileWriter::held_text ? busy_text : writer.error();
            return false;
        }
        writer_.emplace(std::move(*writer));
        // Up to 8 MiB waits for the hash and the disk, whatever the link's speed.
        blocks_.emplace(1 << 20, 8,
                        std::vector<BackgroundBlocks::Stage>{
                            [this](std::string_view block) -> Result<void> {
                                hash_.update(block);
                                return {};
                            },
                            [this](std::string_view block) { return writer_->write(block); }});
        last_progress_ = run_.clock();
        return true;
    }

    bool take(std::string_view piece) {
        if (piece.empty()) return true;
        // A write failed: the transfer stops, and `settle` gives the system's text.
        if (blocks_->failed()) return false;
        // Not the file the release names; what has come is not written, nor counted.
        if (piece.size() > download_.size - count_) {
            too_long_ = true;
            return false;
        }
        blocks_->update(piece);
        count_ += piece.size();
        run_.done += piece.size();
        auto now = run_.clock();
        if (now - last_progress_ > progress_interval) {
            last_progress_ = now;
            send_progress(run_.app, run_.done, run_.total,
                          bytes_per_second(run_.done, now - run_.start));
        }
        return true;
    }

    // Once the transfer has ended: waits until every byte taken is hashed and written; a
    // write that failed becomes the failure.
    void settle() {
        if (!blocks_) return;
        if (auto done = blocks_->finish(); !done && !failure_) {
            failure_ = done.error();
            write_failed_ = true;
        }
    }

    const std::optional<std::string>& failure() const { return failure_; }
    bool too_long() const { return too_long_; }
    bool write_failed() const { return write_failed_; }
    Result<void> close() { return writer_->close(); }
    Result<void> place() { return writer_->place(download_.destination); }
    std::uint64_t count() const { return count_; }
    std::string digest() { return hash_.finish_hex(); }

  private:
    const Download& download_;
    UpdateRun& run_;
    Sha256 hash_;
    std::optional<platform::FileWriter> writer_;
    std::optional<BackgroundBlocks> blocks_;  // after what its stages use: it ends first
    std::uint64_t count_ = 0;
    Clock::time_point last_progress_;
    std::optional<std::string> failure_;
    bool too_long_ = false;
    bool write_failed_ = false;
};

}  // namespace

void send_progress(AppHandle& app, std::uint64_t done, std::uint64_t total,
                   std::uint64_t bytes_per_second) {
    app.send_event("update-progress",
                   {{"done", done}, {"total", total}, {"bytesPerSecond", bytes_per_second}});
}

std::uint64_t bytes_per_second(std::uint64_t done, Clock::duration elapsed) {
    // The floor tames the first moments and rules out a division by zero: 500 bytes after 10 ms
    // count as 5000 a second, not 50000.
    double seconds = std::max(std::chrono::duration<double>(elapsed).count(), 0.1);
    double rate = std::trunc(static_cast<double>(done) / seconds);
    // 2^64 itself is the first double beyond the range.
    if (rate >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    // Converting a double outside the integer's range is undefined, so the cast has to come after
    // the check.
    return static_cast<std::uint64_t>(rate);
}

std::string temporary_name(const std::string& name,
                           const std::function<bool(std::string_view)>& taken) {
    // Expects a bare file name, as a dot in a folder would pass for the extension. "data.bin"
    // gives "data.part", or "data.bin.part" if that is taken; ".cfg" has its dot in front and
    // gives ".cfg.part".
    auto dot = name.rfind('.');
    std::string candidate =
        dot == std::string::npos || dot == 0 ? name + ".part" : name.substr(0, dot) + ".part";
    if (equal_ignoring_ascii_case(candidate, name) || taken(candidate)) {
        candidate = name + ".part";
        while (taken(candidate))
            candidate += ".part";
    }
    return candidate;
}

bool same_digest(std::string_view a, std::string_view b) {
    return equal_ignoring_ascii_case(a, b);
}

Result<void> download_verified(const Config& config, const Download& download, UpdateRun& run,
                               const MinimumPace& pace) {
    auto client = web::Client::make(config, {.total = 0ms,
                                             .connect = 15s,
                                             .stall = 30s,
                                             .slow_window = pace.window,
                                             .slow_rate = pace.bytes_per_second});
    if (!client) return fail(client.error());

    Receiver receiver(download, run);
    long status = 0;
    web::Request request;
    request.url = download.url;
    request.receive_buffer = receive_buffer;
    auto head = client->stream(
        request,
        [&](const web::Head& h) {
            status = h.status;
            if (status < 200 || status > 299) return false;
            return receiver.open();
        },
        [&](std::string_view piece) { return receiver.take(piece); });
    receiver.settle();

    if (!head && head.error().fault == web::Fault::no_answer) {
        return fail(web::no_answer_text(head.error(), web::Party::download_server));
    }
    if (status < 200 || status > 299) return fail(server_answered_text(status));
    if (receiver.too_long()) {
        (void)receiver.close();
        (void)remove_file(download.temporary);
        return fail(mismatch_text);
    }
    // Nothing resumes from a temporary file: one the disk had no room for is not left taking it.
    if (receiver.write_failed()) {
        (void)receiver.close();
        (void)remove_file(download.temporary);
        return fail(*receiver.failure());
    }
    // A folder or the temporary file could not be made.
    if (receiver.failure()) return fail(*receiver.failure());
    if (!head) return fail(broke_off_text);
    if (auto closed = receiver.close(); !closed) {
        (void)remove_file(download.temporary);
        return closed;
    }

    if (receiver.count() != download.size || !same_digest(receiver.digest(), download.sha256)) {
        (void)remove_file(download.temporary);
        return fail(mismatch_text);
    }
    if (!receiver.place()) {
        (void)remove_file(download.temporary);
        return fail(not_replaced_text);
    }
    return {};
}

}  // namespace fh
