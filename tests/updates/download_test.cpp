/*
 * Checks how a file of a release reaches the disk, using a local HTTP server and real folders in a
 * sandbox. The first tests take the helpers alone: the temporary file's name, the rate and the
 * digest comparison. The rest go through download_verified, mostly by way of DownloadCase, and
 * look afterwards at the returned error, the destination, the temporary file and the byte count in
 * the run. A failed download must leave the old destination as it was.
 */
#include "updates/download.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/text.h"
#include "platform/platform.h"
#include "support/fake_app.h"
#include "support/sandbox.h"
#include "test_release.h"

namespace fh {
namespace {

using namespace std::chrono_literals;

// Only the last extension gives way to .part, so a.b.c becomes a.b.part. A dot at the very start
// does not begin an extension, which keeps .hidden whole, and a dot at the end counts as an empty
// one, so a. becomes a.part and not a..part.
TEST(TemporaryName, ExtensionRule) {
    auto free = [](std::string_view) { return false; };
    EXPECT_EQ(temporary_name("base.dat", free), "base.part");
    EXPECT_EQ(temporary_name("data", free), "data.part");
    EXPECT_EQ(temporary_name(".hidden", free), ".hidden.part");
    EXPECT_EQ(temporary_name("a.b.c", free), "a.b.part");
    EXPECT_EQ(temporary_name("a.", free), "a.part");
    EXPECT_EQ(temporary_name("Fernhaulers-Setup-2.0.1.exe", free), "Fernhaulers-Setup-2.0.1.part");
}

// A download writes only into a file of its own: never the destination, never a sibling the
// release names.
TEST(TemporaryName, NeverAnotherFile) {
    auto free = [](std::string_view) { return false; };
    EXPECT_EQ(temporary_name("x.part", free), "x.part.part");
    EXPECT_EQ(temporary_name("x.PART", free), "x.PART.part");
    std::set<std::string, std::less<>> release = {"a.dat", "a.part", "a.dat.part"};
    auto taken = [&](std::string_view name) { return release.contains(name); };
    // Both a.part and a.dat.part belong to the release, so the name grows from the full a.dat
    // until it is free. For b.dat the first choice is free.
    EXPECT_EQ(temporary_name("a.dat", taken), "a.dat.part.part");
    EXPECT_EQ(temporary_name("b.dat", taken), "b.part");
}

TEST(Progress, RateRule) {
    EXPECT_EQ(bytes_per_second(1000, 2s), 500u);
    EXPECT_EQ(bytes_per_second(1000, 0ms), 10000u);  // never fewer than 0.1 seconds
    EXPECT_EQ(bytes_per_second(1000, 30ms), 10000u);
    EXPECT_EQ(bytes_per_second(10, 3s), 3u);  // cut toward zero
    // The largest 64-bit count over the 0.1 second minimum would be ten times too large for the
    // type; the result stays at the maximum and does not wrap.
    EXPECT_EQ(bytes_per_second(18446744073709551615u, 1ms), 18446744073709551615u);
}

TEST(Progress, DigestComparison) {
    EXPECT_TRUE(same_digest("abcdef", "ABCdef"));
    EXPECT_FALSE(same_digest("abcdef", "abcde"));
    EXPECT_FALSE(same_digest("abcdef", "abcdeg"));
}

// The order of the fields matters: run is built from app, and the paths from sandbox and folder,
// so each is declared after what it uses. The folder is not created here, which lets tests see
// whether the download makes it.
struct DownloadCase {
    test::Sandbox sandbox;
    test::TestRelease release;
    test::FakeApp app;
    UpdateRun run{app};
    std::filesystem::path folder = sandbox.root() / "client" / "packages";
    std::filesystem::path destination = folder / "base.dat";
    std::filesystem::path temporary = folder / "base.part";

    // The destination stays base.dat whichever file is served. Passing sha256 replaces the digest
    // of the file's entry.
    Result<void> fetch(const ManifestFile& file, std::optional<std::string> sha256 = {},
                       const MinimumPace& pace = {}) {
        return download_verified(release.config(),
                                 {.url = file.url,
                                  .destination = destination,
                                  .temporary = temporary,
                                  .size = file.size,
                                  .sha256 = sha256.value_or(file.sha256),
                                  .runnable = false},
                                 run, pace);
    }
};

// A success gives a text no expected error equals, so a comparison fails readably and error() is
// not asked of a result that holds none.
std::string error_of(const Result<void>& result) {
    return result ? std::string("(no failure)") : result.error();
}

TEST(DownloadVerified, PlacesTheFileInANewFolder) {
    DownloadCase c;
    std::string bytes(300000, 'b');
    auto file = c.release.serve("base.dat", bytes);
    c.run.total = 1000000;
    // Bytes counted before this file stay in the sum: 5 + 300000 = 300005 below.
    c.run.done = 5;
    ASSERT_TRUE(c.fetch(file, test::upper(file.sha256)));
    EXPECT_EQ(test::Sandbox::read(c.destination), bytes);
    EXPECT_FALSE(std::filesystem::exists(c.temporary));
    EXPECT_EQ(c.run.done, 300005u);
    auto seen = c.release.site().requests("GET", "/files/base.dat");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(*seen[0].header("User-Agent"), "FernhaulersLauncher/0.1.14");
    EXPECT_EQ(seen[0].header("Authorization"), nullptr);
}

TEST(DownloadVerified, ServerFailures) {
    DownloadCase c;
    auto missing = c.release.serve("base.dat", "x", site::Reply::text(404, ""));
    EXPECT_EQ(error_of(c.fetch(missing)), "The download server answered 404.");
    EXPECT_FALSE(std::filesystem::exists(c.temporary));

    for (const char* url : {"https://127.0.0.1:1/x", "file:///etc/hostname", "not a url"}) {
        auto file = missing;
        file.url = url;
        EXPECT_EQ(failure_sentence(error_of(c.fetch(file))), server_unreachable_text) << url;
    }
    // Four requests have failed by now and not even the folder exists, so these failures leave
    // nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(c.folder));
}

TEST(DownloadVerified, LengthAndDigestDecide) {
    DownloadCase c;
    test::Sandbox::write(c.destination, "old");
    std::string bytes(100000, 'z');
    auto file = c.release.serve("base.dat", bytes + "0123456789");
    file.size = bytes.size();
    EXPECT_EQ(error_of(c.fetch(file)), mismatch_text);
    EXPECT_LE(c.run.done, bytes.size());  // stopped at the piece that ran past the size
    EXPECT_FALSE(std::filesystem::exists(c.temporary));
    EXPECT_EQ(test::Sandbox::read(c.destination), "old");

    auto right = c.release.serve("base.dat", bytes);
    // 63 matching hex digits out of 64 are not enough; the next line has the full length but the
    // digest of other content.
    EXPECT_EQ(error_of(c.fetch(right, right.sha256.substr(0, 63))), mismatch_text);
    EXPECT_EQ(error_of(c.fetch(right, sha256_hex("other"))), mismatch_text);
    EXPECT_FALSE(std::filesystem::exists(c.temporary));
    EXPECT_EQ(test::Sandbox::read(c.destination), "old");
}

TEST(DownloadVerified, AnEndlessBodyStopsPastTheSize) {
    DownloadCase c;
    test::Sandbox::write(c.destination, "old");
    site::Reply endless;
    endless.endless = true;
    auto file = c.release.serve("base.dat", "e", endless);
    c.run.total = 1;
    EXPECT_EQ(error_of(c.fetch(file)), mismatch_text);
    EXPECT_FALSE(std::filesystem::exists(c.temporary));
    EXPECT_EQ(test::Sandbox::read(c.destination), "old");
    EXPECT_LE(c.run.done, 1u);
    for (const auto& event : c.app.events())
        EXPECT_LE(event.payload["done"].get<std::uint64_t>(), 1u);
}

// A byte a second never trips the stall rule; the pace over the window does.
TEST(DownloadVerified, ADrippingBodyBreaksOff) {
    DownloadCase c;
    test::Sandbox::write(c.destination, "old");
    // At 1024 bytes a second the 1.5 second window asks for 1536 bytes, and 60 bytes spread over a
    // minute bring only one or two of them.
    const MinimumPace pace{.window = 1500ms, .bytes_per_second = 1024};
    site::Reply dripping;
    dripping.trickle = 60s;
    auto file = c.release.serve("base.dat", std::string(60, 'd'), dripping);
    EXPECT_EQ(error_of(c.fetch(file, {}, pace)), broke_off_text);
    EXPECT_EQ(test::Sandbox::read(c.destination), "old");
    EXPECT_TRUE(std::filesystem::exists(c.temporary));

    // The same pace lets a file that arrives at once through.
    auto whole = c.release.serve("whole.dat", std::string(300000, 'w'));
    // The temporary file left by the broken-off try is still there and must not get in the way of
    // this one, which uses the same path.
    ASSERT_TRUE(c.fetch(whole, {}, pace));
    EXPECT_EQ(test::Sandbox::read(c.destination), std::string(300000, 'w'));
}

TEST(DownloadVerified, BrokenOffKeepsTheTemporaryFile) {
    DownloadCase c;
    test::Sandbox::write(c.destination, "old");
    site::Reply cut;
    cut.cut_after = 70000;
    auto file = c.release.serve("base.dat", std::string(200000, 'q'), cut);
    EXPECT_EQ(error_of(c.fetch(file)), broke_off_text);
    EXPECT_EQ(test::Sandbox::read(c.destination), "old");
    ASSERT_TRUE(std::filesystem::exists(c.temporary));
    // What the run counts is what reached the disk, even when the connection is cut. The exact
    // number is left open, from 1 to 70000, as bytes sent just before the cut may not arrive.
    EXPECT_EQ(std::filesystem::file_size(c.temporary), c.run.done);
    EXPECT_GT(c.run.done, 0u);
    EXPECT_LE(c.run.done, 70000u);
}

TEST(DownloadVerified, DestinationThatCannotBeReplaced) {
    DownloadCase c;
    // A folder with a file in it stands where the destination should go, and a file cannot be
    // renamed over that. Here the temporary file is removed, unlike after a broken-off transfer.
    test::Sandbox::write(c.destination / "held", "in use");
    auto file = c.release.serve("base.dat", "new");
    EXPECT_EQ(error_of(c.fetch(file)), not_replaced_text);
    EXPECT_FALSE(std::filesystem::exists(c.temporary));
    EXPECT_EQ(test::Sandbox::read(c.destination / "held"), "in use");
}

TEST(DownloadVerified, TemporaryFileThatCannotBeMade) {
    DownloadCase c;
    std::filesystem::create_directories(c.temporary / "x");
    auto file = c.release.serve("base.dat", "new");
    auto result = c.fetch(file);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("(os error "), std::string::npos) << result.error();
    EXPECT_FALSE(std::filesystem::exists(c.destination));
}

// The file is written on a thread of its own; a write that fails there (here: past the size
// the process may write) is the download's failure, with the system's text, and the old file
// stays.
TEST(DownloadVerified, AWriteThatFailsEndsTheDownload) {
    DownloadCase c;
    test::Sandbox::write(c.destination, "old");
    auto file = c.release.serve("base.dat", std::string(6 << 20, 'w'));
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process; when it is ignored, the write fails with EFBIG instead.
    auto old_signal = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, because a process without privileges could not raise a
    // lowered hard limit again.
    rlimit small = before;
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto result = c.fetch(file);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_signal);
    EXPECT_EQ(error_of(result), platform::system_error_text(EFBIG));
    EXPECT_EQ(test::Sandbox::read(c.destination), "old");
}

// Pieces 150 ms and 400 ms after the head, on the run's own clock: only the second is more
// than 200 ms after the file's last progress moment. The second piece is sent only once the
// first has been taken, so the two never arrive as one.
TEST(DownloadVerified, ProgressAtMostEvery200Milliseconds) {
    test::Sandbox sandbox;
    std::mutex mutex;
    std::condition_variable ticked;
    // Counts the reads of the clock. The download advances it while the server's thread waits on
    // it, so both hold the mutex.
    int ticks = 0;
    // The run's start, the file's open, then one moment per piece taken.
    const std::vector<std::chrono::milliseconds> moments = {0ms, 0ms, 150ms, 400ms};
    const auto origin = std::chrono::steady_clock::now();
    // Each read moves on to the next moment, and reads after the fourth stay at 400 ms, so real
    // time has no part in the result.
    auto clock = [&] {
        std::lock_guard lock(mutex);
        auto moment = moments[std::min<std::size_t>(static_cast<std::size_t>(ticks++), 3)];
        ticked.notify_all();
        return origin + moment;
    };
    httplib::Server server;
    server.Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(
            6, "application/octet-stream",
            [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset > 0) {
                    std::unique_lock lock(mutex);
                    // Three reads mean start, open and first piece. The 60 second bound keeps a
                    // download that stops reading the clock from hanging the test.
                    ticked.wait_for(lock, 60s, [&] { return ticks >= 3; });
                }
                return sink.write(offset == 0 ? "abc" : "def", 3);
            });
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    test::FakeApp app;
    UpdateRun run(app, clock);
    run.total = 106;
    run.done = 100;
    auto destination = sandbox.root() / "slow.bin";
    auto result = download_verified(build_config(),
                                    {.url = "http://127.0.0.1:" + std::to_string(port) + "/slow",
                                     .destination = destination,
                                     .temporary = sandbox.root() / "slow.part",
                                     .size = 6,
                                     .sha256 = sha256_hex("abcdef"),
                                     .runnable = false},
                                    run);
    // Stop and join come before the checks: a failed ASSERT returns at once, and destroying a
    // thread that is still joinable ends the process.
    server.stop();
    serving.join();
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(ticks, 4);
    auto events = app.events();
    // The piece at 150 ms is within the 200 ms and gives no event; the one at 400 ms does. The 100
    // bytes counted beforehand are part of its 106.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "update-progress");
    EXPECT_EQ(events[0].payload["done"], 106);
    EXPECT_EQ(events[0].payload["total"], 106);
    EXPECT_EQ(events[0].payload["bytesPerSecond"], 265);  // 106 bytes over 0.4 seconds
}

}  // namespace
}  // namespace fh
