/*
 * Fills a crashes folder with session files, reports, dumps and logs, runs a scan over it and
 * checks both the records it returns and the files it leaves behind. A session file whose
 * processes have ended becomes a report, and reports and unhandled dumps come back as records,
 * newest first. Some tests call the scan directly, others go through the pending_crash command,
 * which answers with the newest record and the number waiting. Many tests scan twice, and the
 * second scan builds on the reports that the first one wrote. The later tests give the scan
 * broken, oversized, linked or blocking files.
 */
#include "crashes/scan.h"

#include <gtest/gtest.h>

#include "crash_fixture.h"
#include "crashes/handled_dumps.h"
#include "crashes/report_file.h"
#include "support/fake_app.h"
#include "support/odd_files.h"

namespace fh::crashes {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// One day in seconds, to be multiplied: 8 * days is 691200 s. The tests put files of 6 days within
// the age limit and files of 8 days beyond it.
constexpr auto days = 86400s;

// Keeps the order of the records, so a comparison with a list of names checks the sorting as well.
std::vector<std::string> names(const std::vector<CrashRecord>& records) {
    std::vector<std::string> out;
    for (const auto& record : records)
        out.push_back(record.name);
    return out;
}

TEST(CrashScan, EndedSessionBecomesAnUnknownReport) {
    test::CrashFolder crashes;
    auto pid = test::ended_pid();
    auto session = test::session_name(100, pid);
    auto id = "100-" + std::to_string(pid);
    // The file holds no start time: the 100 in the answer and in the report's "started" comes from
    // the file name. A watcher of 0 counts as one that is not alive.
    crashes.write_json(session, {{"pid", pid}, {"watcher", 0}, {"client_version", "2.1.0"}});
    crashes.write_client_log("started\nloaded\n");

    test::FakeApp app;
    auto answer = test::call(app, "pending_crash");
    ASSERT_TRUE(answer);
    // Comparing the text instead of the parsed value pins the order of the keys too. "waiting"
    // includes the record being shown, hence 1.
    EXPECT_EQ(answer->dump(), R"({"kind":"unknown","at":100,"exitCode":null,"waiting":1})");

    // The session file is gone once its report is written, so a later scan does not judge the same
    // session twice.
    EXPECT_FALSE(crashes.exists(session));
    EXPECT_EQ(crashes.read_json("report-" + id + ".json"),
              json({{"kind", "unknown"},
                    {"pid", pid},
                    {"started", 100},
                    {"client_version", "2.1.0"},
                    {"log", "report-" + id + ".log"}}));
    EXPECT_EQ(test::Sandbox::read(crashes.path("report-" + id + ".log")), "started\nloaded\n");
}

TEST(CrashScan, SessionsThatStillRunOrBrokenOnesAreHandledApart) {
    test::CrashFolder crashes;
    test::LiveProcess watcher;
    auto ended = test::ended_pid();
    // Its own process has ended, but a live watcher is enough to keep a session from being judged.
    crashes.write_json(test::session_name(1, ended), {{"pid", ended}, {"watcher", watcher.pid()}});
    crashes.write_json(test::session_name(2, watcher.pid()), {{"pid", watcher.pid()}});
    // Types other than a non-negative integer count as 0, which is never alive.
    crashes.write_json(test::session_name(3, ended), {{"pid", std::to_string(watcher.pid())}});
    crashes.write("session-4-1.json", "{not json");
    crashes.write("session-5-1.json", "{\"pid\": \"\xFF\"}");
    crashes.write("session-x-1.json", "{}");

    auto records = scan_crashes();
    EXPECT_EQ(names(records),
              std::vector<std::string>{"report-3-" + std::to_string(ended) + ".json"});
    EXPECT_TRUE(crashes.exists(test::session_name(1, ended)));
    EXPECT_TRUE(crashes.exists(test::session_name(2, watcher.pid())));
    EXPECT_FALSE(crashes.exists(test::session_name(3, ended)));
    EXPECT_FALSE(crashes.exists("session-4-1.json"));  // unparsable: deleted
    EXPECT_TRUE(crashes.exists("session-5-1.json"));   // not UTF-8 text: left
    EXPECT_TRUE(crashes.exists("session-x-1.json"));   // no number: not a session

    // The one live process was the watcher of session 1 and the client of session 2. Once it
    // stops, both become reports and join report-3 from the first scan, which makes three.
    watcher.stop();
    records = scan_crashes();
    EXPECT_EQ(records.size(), 3u);
    EXPECT_FALSE(crashes.exists(test::session_name(1, ended)));
}

TEST(CrashScan, NothingIsJudgedWhileTheGameRuns) {
    test::CrashFolder crashes;
    auto pid = test::ended_pid();
    auto session = test::session_name(7, pid);
    crashes.write_json(session, {{"pid", pid}});
    crashes.write_json("report-3.json", {{"kind", "crash"}, {"ended", 300}});

    // The session's own process has already ended, so the running game is the one thing that holds
    // its report back. The command then answers null even though report-3.json is ready to be
    // shown.
    test::RunningGame game(crashes.sandbox());
    test::FakeApp app;
    auto answer = test::call(app, "pending_crash");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->is_null());
    // The scan itself still lists, but writes nothing for the session.
    EXPECT_EQ(names(scan_crashes()), std::vector<std::string>{"report-3.json"});
    EXPECT_TRUE(crashes.exists(session));

    // Now the session is turned into a report as well, and with report-3.json that makes two
    // waiting.
    game.stop();
    answer = test::call(app, "pending_crash");
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["waiting"], 2);
    EXPECT_FALSE(crashes.exists(session));
}

TEST(CrashScan, OnlyTheNewestSessionGetsTheLogExcerpt) {
    struct Case {
        bool later_report;
        std::string log_of_200;
    };
    // With sessions 100 and 200 alone, 200 has the highest number and gets the excerpt. Once a
    // report 300 exists, neither of them is the newest, so both end up with an empty "log" and no
    // log file.
    for (const auto& c : {Case{false, "report-200-9.log"}, Case{true, ""}}) {
        // A new folder for each case: reports left from the first would take part in the numbering
        // of the second.
        test::CrashFolder crashes;
        auto pid = test::ended_pid();
        crashes.write_client_log("the log\n");
        crashes.write_json("session-100-8.json", {{"pid", pid}});
        crashes.write_json("session-200-9.json", {{"pid", pid}});
        // A report's number counts for the numbering, even one that does not parse.
        if (c.later_report) crashes.write("report-300-1.json", "broken");

        scan_crashes();
        EXPECT_EQ(crashes.read_json("report-100-8.json")["log"], "");
        EXPECT_FALSE(crashes.exists("report-100-8.log"));
        EXPECT_EQ(crashes.read_json("report-200-9.json")["log"], c.log_of_200);
        EXPECT_EQ(crashes.exists("report-200-9.log"), !c.log_of_200.empty());
    }
}

TEST(CrashScan, ExcerptIsMaskedAndMissingLogMeansNone) {
    test::CrashFolder crashes;
    // The variable has backslashes and capitals while the log line below has slashes and small
    // letters, so the excerpt is masked as expected only if the comparison ignores both
    // differences. The rest of the path keeps its spelling.
    crashes.sandbox().set_env("USERPROFILE", "C:\\Users\\Anna");
    auto pid = test::ended_pid();
    crashes.write_json("session-5-1.json", {{"pid", pid}});
    scan_crashes();
    EXPECT_EQ(crashes.read_json("report-5-1.json")["log"], "");

    crashes.write_client_log("loading c:/users/anna/Documents/profile.sii\n");
    // The number must be above 5: report-5-1.json from the first scan still counts, and a lower
    // session would get no excerpt at all.
    crashes.write_json("session-6-1.json", {{"pid", pid}});
    scan_crashes();
    EXPECT_EQ(test::Sandbox::read(crashes.path("report-6-1.log")),
              "loading %USERPROFILE%/Documents/profile.sii\n");
}

TEST(CrashScan, DumpOfARunningSessionWaitsForItsReport) {
    test::CrashFolder crashes;
    test::LiveProcess session;
    auto pid = std::to_string(session.pid());
    // The name contains "-<pid>-", the same marker that the session's file name yields, which ties
    // the dump to the running session. The other dump carries a number that no session here has,
    // so it is offered at once.
    auto dump = "fh-" + pid + "-game-crash.dmp";
    crashes.write_json("session-40-" + pid + ".json", {{"pid", session.pid()}});
    crashes.write(dump, "MDMP");
    // The last argument is the age given to the file, here five seconds.
    crashes.write("other-99999999-crash.dmp", "MDMP", 5s);
    EXPECT_EQ(names(scan_crashes()), std::vector<std::string>{"other-99999999-crash.dmp"});

    // The session ends and the client reports it, naming its dump.
    session.stop();
    // Takes the session away as the client would when it reports by itself; left in place, the
    // file would be judged by the scan as an ended session.
    std::filesystem::remove(crashes.path("session-40-" + pid + ".json"));
    crashes.write_json("report-40-" + pid + ".json",
                       {{"kind", "game-crash"}, {"ended", 4000}, {"dump", dump}});
    auto records = scan_crashes();
    // The dump is now named by a report and is listed through it, not a second time on its own, so
    // there are two records and not three. The other dump comes first because its file is seconds
    // old, while the report ended at second 4000 of the epoch.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "other-99999999-crash.dmp");
    EXPECT_EQ(records[1].name, "report-40-" + pid + ".json");
    EXPECT_EQ(records[1].dump, dump);
}

TEST(CrashScan, DumpsByTheirEndingsSkippingHandledOnes) {
    test::CrashFolder crashes;
    crashes.write_handled({"b-1-crash.dmp"});
    // The growing ages fix the expected order: a at 10 s, c at 30 s, d at 40 s. b is in the
    // handled list, e has no known kind before its extension, and f is not a dump file.
    crashes.write("a-1-game-crash.dmp", "x", 10s);
    crashes.write("b-1-crash.dmp", "x", 20s);
    crashes.write("c-1-stopped.dmp", "x", 30s);
    crashes.write("d-1-crash.dmp", "x", 40s);
    crashes.write("e-1.dmp", "x");
    crashes.write("f-1-crash.txt", "x");
    crashes.write("g-1-crash.dmp", "x", 8 * days);  // too old to offer

    auto records = scan_crashes();
    EXPECT_EQ(names(records),
              (std::vector<std::string>{"a-1-game-crash.dmp", "c-1-stopped.dmp", "d-1-crash.dmp"}));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, "game-crash");
    EXPECT_EQ(records[1].kind, "stopped");
    EXPECT_EQ(records[2].kind, "crash");
    EXPECT_EQ(records[1].dump, "c-1-stopped.dmp");
    // A bare dump carries no exit code, so the field stays empty instead of holding 0.
    EXPECT_FALSE(records[1].exit_code);

    // A broken list counts as empty: the handled dump comes back.
    crashes.write_handled({"b-1-crash.dmp", 5});
    EXPECT_EQ(scan_crashes().size(), 4u);
}

TEST(CrashScan, ExpiredReportGoesWithItsTextFilesButNotItsDump) {
    test::CrashFolder crashes;
    // The report has neither "ended" nor "started", so its age comes from the time of its file,
    // which is set to 8 days below.
    json report = {{"kind", "crash"},
                   {"log", "r1.log"},
                   {"game_crash", "r1-game.txt"},
                   {"game_log", "r1-game.log"},
                   {"dump", "r1-crash.dmp"}};
    crashes.write_json("report-1.json", report, 8 * days);
    for (auto name : {"r1.log", "r1-game.txt", "r1-game.log", "r1-crash.dmp"})
        crashes.write(name, "x", 8 * days);
    crashes.write_json("report-2.json", {{"kind", "crash"}, {"log", "r2.log"}}, 6 * days);
    crashes.write("r2.log", "x", 6 * days);

    // r1-crash.dmp stays on the disk but is not listed: without its report it is a dump of its
    // own, and at 8 days it is past the age limit as well.
    EXPECT_EQ(names(scan_crashes()), std::vector<std::string>{"report-2.json"});
    EXPECT_FALSE(crashes.exists("report-1.json"));
    EXPECT_FALSE(crashes.exists("r1.log"));
    EXPECT_FALSE(crashes.exists("r1-game.txt"));
    EXPECT_FALSE(crashes.exists("r1-game.log"));
    EXPECT_TRUE(crashes.exists("r1-crash.dmp"));
    EXPECT_TRUE(crashes.exists("r2.log"));
}

TEST(CrashScan, ReportNamesOutsideTheFolderAreNeverTouched) {
    test::CrashFolder crashes;
    auto logs = crashes.sandbox().data() / "logs";
    // These files really exist, so a name followed out of the folder would show up as a lost or
    // changed file at the end of the test.
    test::Sandbox::write(crashes.sandbox().data() / "x", "keep");
    test::Sandbox::write(logs / "outside-crash.dmp", "keep");
    test::Sandbox::write(logs / "client.log", "keep");
    // This report has expired, so the scan deletes it together with the text files it names. It
    // tries relative names and an absolute path, none of which may be followed.
    crashes.write_json("report-1.json",
                       {{"log", "../../x"},
                        {"game_crash", "../client.log"},
                        {"game_log", (crashes.sandbox().data() / "x").string()},
                        {"dump", "../outside-crash.dmp"}},
                       8 * days);
    // This one is recent and gets listed, so here the names must be dropped from the record
    // itself. Backslashes count as separators on every platform, even where a file name could
    // contain them.
    crashes.write_json("report-2.json", {{"log", "..\\..\\x"}, {"dump", "..\\outside-crash.dmp"}});

    auto records = scan_crashes();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].log);
    EXPECT_FALSE(records[0].dump);
    EXPECT_FALSE(crashes.exists("report-1.json"));
    EXPECT_EQ(test::Sandbox::read(crashes.sandbox().data() / "x"), "keep");
    EXPECT_EQ(test::Sandbox::read(logs / "outside-crash.dmp"), "keep");
    EXPECT_EQ(test::Sandbox::read(logs / "client.log"), "keep");
}

TEST(CrashScan, NewestFirstWithReportsBeforeDumpsOnEqualTimes) {
    test::CrashFolder crashes;
    crashes.write_json("report-a.json", {{"kind", "crash"}, {"ended", 300}});
    // Without "ended" the time falls back to "started", which puts this report at 500, ahead of
    // the other at 300. Without "kind" it counts as "exit". The code is above the signed 32-bit
    // range and must come out unsigned.
    crashes.write_json("report-b.json", {{"started", 500}, {"exit_code", 3221225477u}});
    test::FakeApp app;
    auto answer = test::call(app, "pending_crash");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->dump(), R"({"kind":"exit","at":500,"exitCode":3221225477,"waiting":2})");

    // A dump and a report of the same second: the report comes first, whatever the names.
    crashes.write("0-1-crash.dmp", "x", 30s);
    // The time is read back from the file and not taken from the clock, so the report below gets
    // exactly the second of the dump. The file clock may have another epoch than the system clock,
    // hence to_sys before the division into seconds.
    auto written = std::filesystem::last_write_time(crashes.path("0-1-crash.dmp"));
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::file_clock::to_sys(written).time_since_epoch())
                       .count();
    crashes.write_json("report-c.json", {{"ended", seconds}});
    // By name "0-1-crash.dmp" would sort before "report-c.json", so the expected order cannot come
    // from comparing names.
    EXPECT_EQ(names(scan_crashes()), (std::vector<std::string>{"report-c.json", "0-1-crash.dmp",
                                                               "report-b.json", "report-a.json"}));
}

TEST(CrashScan, ReportFieldsOfTheWrongTypeCountAsMissing) {
    test::CrashFolder crashes;
    // Every field here is unusable: a number as kind, a negative and a fractional time, an exit
    // code one above UINT32_MAX, a null version and an empty log name. The record survives with
    // the kind "exit" and the time of its file, set 20 seconds back.
    crashes.write_json("report-1.json",
                       {{"kind", 5},
                        {"ended", -4},
                        {"started", 1.5},
                        {"exit_code", 4294967296u},
                        {"client_version", nullptr},
                        {"log", ""}},
                       20s);
    // A number in quotes is not converted: "900" is passed over and the time comes from "started",
    // 800.
    crashes.write_json("report-2.json", {{"ended", "900"}, {"started", 800}, {"exit_code", "7"}});
    // Valid JSON that is not an object is skipped like text that does not parse.
    crashes.write("report-3.json", "[1, 2]");
    crashes.write("report-4.json", "{broken");

    auto records = scan_crashes();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "report-1.json");
    EXPECT_EQ(records[0].kind, "exit");
    EXPECT_FALSE(records[0].exit_code);
    EXPECT_FALSE(records[0].client_version);
    EXPECT_FALSE(records[0].log);
    auto age = static_cast<std::int64_t>(std::time(nullptr)) -
               static_cast<std::int64_t>(records[0].happened_at);
    // The bounds leave room around 20 seconds for cut-off fractions and for the time the test
    // itself takes.
    EXPECT_GE(age, 19);
    EXPECT_LE(age, 22);
    EXPECT_EQ(records[1].happened_at, 800u);
    EXPECT_FALSE(records[1].exit_code);
    EXPECT_TRUE(crashes.exists("report-4.json"));  // left alone
}

// Another program's file where client.log belongs gives no excerpt: a FIFO without making
// the scan wait, a link without its target (here a secret) being read into a report.
TEST(CrashScan, AClientLogThatIsAFifoOrALinkGivesNoExcerpt) {
    test::CrashFolder crashes;
    auto log = crashes.sandbox().data() / "logs" / "client.log";
    auto secret = crashes.sandbox().root() / "secret.txt";
    test::Sandbox::write(secret, "the secret\n");
    auto pid = test::ended_pid();
    {
        // The FIFO stands exactly where the excerpt would be read from; opening it for reading in
        // the plain way would block until a writer came. The session must still become a report,
        // just one without a log.
        test::Fifo fifo(log);
        crashes.write_json("session-1-1.json", {{"pid", pid}});
        test::FakeApp app;
        auto answer = test::call(app, "pending_crash");
        ASSERT_TRUE(answer);
        EXPECT_EQ((*answer)["kind"], "unknown");
        EXPECT_FALSE(fifo.released());
        EXPECT_EQ(crashes.read_json("report-1-1.json")["log"], "");
    }
    // create_symlink fails if the name is taken. remove just returns false when nothing is there,
    // so this works whether or not the FIFO is already gone.
    std::filesystem::remove(log);
    std::filesystem::create_symlink(secret, log);
    // Number 2 is above the report left from session 1, so this session would get an excerpt if
    // the log could be read.
    crashes.write_json("session-2-1.json", {{"pid", pid}});
    scan_crashes();
    EXPECT_EQ(crashes.read_json("report-2-1.json")["log"], "");
    EXPECT_FALSE(crashes.exists("report-2-1.log"));
}

// Sessions and reports that are FIFOs or links are unreadable: left where they are, neither
// waited on nor followed. A dump that is a link is no dump.
TEST(CrashScan, FifosAndLinksInTheFolderAreNotEvidence) {
    test::CrashFolder crashes;
    auto outside = crashes.sandbox().root() / "outside";
    auto pid = test::ended_pid();
    // The linked files hold valid content, an ended session and a crash report, so being links is
    // the one reason for the scan to pass over them.
    test::Sandbox::write(outside / "session.json", json({{"pid", pid}}).dump());
    test::Sandbox::write(outside / "report.json", json({{"kind", "crash"}}).dump());
    test::Sandbox::write(outside / "x-crash.dmp", "MDMP");
    std::filesystem::create_symlink(outside / "session.json", crashes.path("session-1-1.json"));
    std::filesystem::create_symlink(outside / "report.json", crashes.path("report-2.json"));
    std::filesystem::create_symlink(outside / "x-crash.dmp", crashes.path("fh-3-crash.dmp"));
    test::Fifo session(crashes.path("session-4-1.json"));
    test::Fifo report(crashes.path("report-5.json"));

    EXPECT_TRUE(scan_crashes().empty());
    EXPECT_FALSE(session.released());
    EXPECT_FALSE(report.released());
    for (auto name : {"session-1-1.json", "report-2.json", "fh-3-crash.dmp", "session-4-1.json",
                      "report-5.json"})
        EXPECT_TRUE(crashes.exists(name)) << name;
    // Neither the linked session nor the FIFO was judged: no report was written for them, and the
    // checks above show the entries themselves still in place.
    EXPECT_FALSE(crashes.exists("report-1-1.json"));
    EXPECT_FALSE(crashes.exists("report-4-1.json"));
}

// The memory a scan takes beyond what the test process already held, in bytes.
std::size_t scan_memory(std::vector<CrashRecord>& records) {
    // The records go out through the reference because the return value is already taken by the
    // measurement.
    return test::memory_taken([&] { records = scan_crashes(); });
}

// 32 MiB, that is 33554432 bytes. The gigabyte file below is 32 times as large, so a scan that
// loaded it whole would go far past this bound.
constexpr std::size_t scan_memory_bound = std::size_t{32} << 20;

// Session files are read up to a cap far above any a client writes: a valid one of that size
// still becomes a report, a larger one counts as broken and is deleted unread, a gigabyte of
// it included, without the scan holding it in memory; so is one within the cap nested far
// deeper than any real file.
TEST(CrashScan, OversizedSessionFilesAreDeletedUnread) {
    test::CrashFolder crashes;
    auto pid = test::ended_pid();
    auto head = json({{"pid", pid}, {"client_version", "2.1.0"}}).dump();
    // The padding takes the same valid object to exactly the cap here and to one byte more below,
    // so only the size decides between a report and a deletion.
    test::write_padded(crashes.path("session-1-1.json"), head, session_max_bytes);
    test::write_padded(crashes.path("session-2-1.json"), head, session_max_bytes + 1);
    // Sparse: a gigabyte that takes no room on the disk.
    test::write_padded(crashes.path("session-3-1.json"), head, head.size());
    std::filesystem::resize_file(crashes.path("session-3-1.json"), std::size_t{1} << 30);
    // Nothing but opening brackets up to the cap: the size check lets it through, and the parser
    // has to cope with the depth.
    test::write_padded(crashes.path("session-4-1.json"), "", session_max_bytes, '[');

    std::vector<CrashRecord> records;
    EXPECT_LT(scan_memory(records), scan_memory_bound);
    EXPECT_EQ(names(records), std::vector<std::string>{"report-1-1.json"});
    EXPECT_EQ(crashes.read_json("report-1-1.json")["client_version"], "2.1.0");
    // session-1 is gone because it became a report, the other three because they counted as
    // broken; those three must not leave reports either.
    for (auto name : {"session-1-1.json", "session-2-1.json", "session-3-1.json",
                      "session-4-1.json", "report-2-1.json", "report-3-1.json", "report-4-1.json"})
        EXPECT_FALSE(crashes.exists(name)) << name;
}

// Reports and the handled-dump list are read up to a cap; a larger file counts as one that
// does not parse (a report is then skipped and left, the list is empty), whatever it holds,
// and so does one within the cap nested far deeper than any real file.
TEST(CrashScan, OversizedReportsAndHandledListsCountAsBroken) {
    test::CrashFolder crashes;
    test::write_padded(crashes.path("report-1.json"), "", 5 << 20, '[');
    auto head = json({{"kind", "crash"}, {"ended", 200}}).dump();
    test::write_padded(crashes.path("report-2.json"), head, report_max_bytes);
    test::write_padded(crashes.path("report-3.json"), head, report_max_bytes + 1);
    test::write_padded(crashes.path("report-5.json"), "", report_max_bytes, '[');
    // The handled list below names this dump but is one byte over its cap. The list then counts as
    // empty, and the dump is offered again.
    crashes.write("fh-4-crash.dmp", "MDMP");
    auto handled = crashes.sandbox().data() / "crash-reports.json";
    test::write_padded(handled, json({"fh-4-crash.dmp"}).dump(), handled_dumps_max_bytes + 1);

    std::vector<CrashRecord> records;
    EXPECT_LT(scan_memory(records), scan_memory_bound);
    // The dump was written just now and so comes before report-2, whose "ended" is 200.
    EXPECT_EQ(names(records), (std::vector<std::string>{"fh-4-crash.dmp", "report-2.json"}));
    for (auto name : {"report-1.json", "report-3.json", "report-5.json"})
        EXPECT_TRUE(crashes.exists(name)) << name;

    // The same list at exactly the cap is read, and the dump disappears from the result. This
    // shows that the size alone made the difference above.
    test::write_padded(handled, json({"fh-4-crash.dmp"}).dump(), handled_dumps_max_bytes);
    EXPECT_EQ(names(scan_crashes()), std::vector<std::string>{"report-2.json"});
}

// Asking for a pending crash must not create the data folder as a side effect, which the last
// check makes sure of.
TEST(CrashScan, NoCrashesFolderMeansNothingPending) {
    test::Sandbox sandbox;
    test::FakeApp app;
    auto answer = test::call(app, "pending_crash");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->is_null());
    EXPECT_FALSE(std::filesystem::exists(sandbox.data()));
}

}  // namespace
}  // namespace fh::crashes
