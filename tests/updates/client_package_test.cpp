#include "updates/client_package.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "client_release.h"
#include "core/text.h"
#include "platform/file_stream.h"
#include "platform/sha256.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/sandbox.h"
#include "test_release.h"
#include "updates/download.h"
#include "updates/release_names.h"

namespace fh {
namespace {

using test::upper;

std::vector<std::string> paths(const std::vector<ManifestFile>& files) {
    std::vector<std::string> out;
    for (const auto& file : files)
        out.push_back(file.path);
    return out;
}

TEST(NeededFiles, DigestAloneDecidesInManifestOrder) {
    test::Sandbox sandbox;
    auto client = sandbox.data() / "client";
    std::string big(300 * 1024 + 7, 'x');  // several pieces
    test::Sandbox::write(client / "packages/base.dat", big);
    test::Sandbox::write(client / "same.bin", "same");
    test::Sandbox::write(client / "old.bin", "old");
    std::filesystem::create_directories(client / "folder.bin");
    std::vector<ManifestFile> files = {
        {"packages\\base.dat", "u", 1, upper(sha256_hex(big))},  // size plays no part
        {"missing.bin", "u", 4, sha256_hex("")},
        {"old.bin", "u", 3, sha256_hex("new")},
        {"folder.bin", "u", 0, sha256_hex("")},  // cannot be read as a file
        {"same.bin", "u", 4, sha256_hex("same")},
        {"same.bin", "u", 4, sha256_hex("same").substr(1)},
        {"packages/base.dat", "u", 1, sha256_hex(big)},
    };
    EXPECT_EQ(paths(needed_files(files)),
              (std::vector<std::string>{"missing.bin", "old.bin", "folder.bin", "same.bin"}));
    EXPECT_EQ(needed_files(files)[3].sha256, files[5].sha256);
}

TEST(NeededFiles, NoDataFolderMeansEverything) {
    test::Sandbox sandbox;
    sandbox.set_env("HOME", std::nullopt);
    sandbox.set_env("XDG_DATA_HOME", std::nullopt);
    std::vector<ManifestFile> files = {{"a", "u", 0, sha256_hex("")}, {"b", "u", 0, ""}};
    EXPECT_EQ(paths(needed_files(files)), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(needed_files({}).empty());
}

struct PackageCase {
    test::Sandbox sandbox;
    test::TestRelease release;
    test::FakeApp app;
    std::filesystem::path client = sandbox.data() / "client";

    Answer status() { return test::call(app, "update_status", {}, release.config()); }
    Answer apply() { return test::call(app, "apply_update", {}, release.config()); }
    std::string read(const std::string& path) { return test::Sandbox::read(client / path); }
    bool exists(const std::string& path) { return std::filesystem::exists(client / path); }
    std::vector<nlohmann::json> progress() {
        std::vector<nlohmann::json> payloads;
        for (const auto& event : app.events()) {
            EXPECT_EQ(event.name, "update-progress");
            payloads.push_back(event.payload);
        }
        return payloads;
    }
};

nlohmann::ordered_json status_json(const std::string& version, bool needed, bool launcher,
                                   std::uint64_t bytes, std::size_t files = 0) {
    return {{"version", version},
            {"needed", needed},
            {"launcher", launcher},
            {"bytes", bytes},
            {"files", files}};
}

TEST(ClientPackage, NoReleaseChangesNothing) {
    PackageCase c;
    test::Sandbox::write(c.client / "packages/old.dat", "old");
    EXPECT_EQ(c.status(), Answer(nullptr));
    EXPECT_EQ(c.apply(), Answer(false));
    EXPECT_TRUE(c.exists("packages/old.dat"));
    EXPECT_FALSE(c.exists("version.txt"));
    EXPECT_TRUE(c.app.events().empty());
}

TEST(ClientPackage, FreshProfileGetsEverything) {
    PackageCase c;
    auto starter = c.release.serve("Fernhaulers.exe", site::starter_script());
    auto base = c.release.serve("packages\\base.dat", std::string(700000, 'b'));
    auto maps = c.release.serve("packages/maps.dat", std::string(300000, 'm'));
    c.release.publish(test::TestRelease::manifest({starter, base, maps}, "1.4.2"));
    std::uint64_t total = starter.size + base.size + maps.size;
    EXPECT_EQ(c.status(), Answer(status_json("1.4.2", true, false, total, 3)));

    EXPECT_EQ(c.apply(), Answer(false));
    EXPECT_EQ(c.read("packages/base.dat"), std::string(700000, 'b'));
    EXPECT_EQ(c.read("packages/maps.dat"), std::string(300000, 'm'));
    EXPECT_EQ(c.read("version.txt"), "1.4.2");
    auto starter_status = std::filesystem::status(c.client / "Fernhaulers.exe");
    EXPECT_NE(starter_status.permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
    auto events = c.progress();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(),
              (nlohmann::json{{"done", total}, {"total", total}, {"bytesPerSecond", 0}}));

    EXPECT_EQ(c.status(), Answer(status_json("1.4.2", false, false, 0)));
    // A file changed afterwards is the only one asked for again, as a verify reports it.
    test::Sandbox::write(c.client / "packages/maps.dat", "changed");
    EXPECT_EQ(c.status(), Answer(status_json("1.4.2", true, false, maps.size, 1)));
}

// A front that compresses whatever it is not told otherwise: the manifest's signature and the
// files' digests are over the bytes as published, so the launcher asks for those.
TEST(ClientPackage, AFrontThatCompressesUnaskedChangesNothing) {
    test::Sandbox sandbox;
    site::Site::Options compressing;
    compressing.compress_unasked = true;
    test::TestRelease release(compressing);
    test::FakeApp app;
    auto base = release.serve("packages/base.dat", std::string(200000, 'b'));
    release.publish(test::TestRelease::manifest({base}, "1.5"));
    EXPECT_EQ(test::call(app, "update_status", {}, release.config()),
              Answer(status_json("1.5", true, false, base.size, 1)));
    EXPECT_EQ(test::call(app, "apply_update", {}, release.config()), Answer(false));
    EXPECT_EQ(test::Sandbox::read(sandbox.data() / "client/packages/base.dat"),
              std::string(200000, 'b'));
    for (const auto& request : release.site().requests()) {
        ASSERT_NE(request.header("Accept-Encoding"), nullptr) << request.path;
        EXPECT_EQ(*request.header("Accept-Encoding"), "identity") << request.path;
    }
}

TEST(ClientPackage, EmptyReleaseStillCleansAndRecords) {
    PackageCase c;
    c.release.publish(test::TestRelease::manifest({}, "2.0"));
    EXPECT_EQ(c.status(), Answer(status_json("2.0", false, false, 0)));
    EXPECT_EQ(c.apply(), Answer(false));
    EXPECT_EQ(c.read("version.txt"), "2.0");
    EXPECT_EQ(c.progress(),
              (std::vector<nlohmann::json>{{{"done", 0}, {"total", 0}, {"bytesPerSecond", 0}}}));
}

TEST(ClientPackage, UpToDateWithoutVersionFile) {
    PackageCase c;
    test::Sandbox::write(c.client / "a.bin", "same");
    auto a = c.release.serve("a.bin", "same");
    a.sha256 = upper(a.sha256);
    c.release.publish(test::TestRelease::manifest({a}, "3.1"));
    EXPECT_EQ(c.status(), Answer(status_json("3.1", false, false, 0)));
    EXPECT_FALSE(c.exists("version.txt"));
    EXPECT_EQ(c.apply(), Answer(false));
    EXPECT_EQ(c.read("version.txt"), "3.1");
    EXPECT_EQ(c.release.requests("/files/a.bin"), 0u);
}

TEST(ClientPackage, ThirdOfFiveBreaksOff) {
    PackageCase c;
    test::Sandbox::write(c.client / "version.txt", "1.0");
    std::vector<ManifestFile> files;
    for (int i = 1; i <= 5; ++i) {
        auto name = "packages/f" + std::to_string(i) + ".dat";
        test::Sandbox::write(c.client / name, "old " + std::to_string(i));
        site::Reply shape;
        if (i == 3) shape.cut_after = 1000;
        files.push_back(
            c.release.serve(name, std::string(50000, static_cast<char>('0' + i)), shape));
    }
    c.release.publish(test::TestRelease::manifest(files, "2.0"));
    EXPECT_EQ(c.apply(), Answer(std::unexpected(std::string(broke_off_text))));
    EXPECT_EQ(c.read("packages/f1.dat"), std::string(50000, '1'));
    EXPECT_EQ(c.read("packages/f2.dat"), std::string(50000, '2'));
    EXPECT_EQ(c.read("packages/f3.dat"), "old 3");
    EXPECT_TRUE(c.exists("packages/f3.part"));
    EXPECT_EQ(c.read("packages/f4.dat"), "old 4");
    EXPECT_EQ(c.read("packages/f5.dat"), "old 5");
    EXPECT_EQ(c.release.requests("/files/packages/f4.dat"), 0u);
    EXPECT_EQ(c.read("version.txt"), "1.0");
    for (const auto& event : c.progress())
        EXPECT_NE(event["bytesPerSecond"], 0);  // no closing event after a failure
}

// A 1-byte file whose server never stops sending: the download stops at once, leaves no
// temporary file behind, and progress never passes the run's total.
TEST(ClientPackage, AnEndlessFileStopsPastItsSize) {
    PackageCase c;
    test::Sandbox::write(c.client / "packages/one.dat", "old");
    site::Reply endless;
    endless.endless = true;
    auto one = c.release.serve("packages/one.dat", "1", endless);
    c.release.publish(test::TestRelease::manifest({one}, "2"));
    EXPECT_EQ(c.apply(), Answer(std::unexpected(std::string(mismatch_text))));
    EXPECT_EQ(c.read("packages/one.dat"), "old");
    EXPECT_FALSE(c.exists("packages/one.part"));
    for (const auto& event : c.progress()) {
        EXPECT_EQ(event["total"], 1);
        EXPECT_LE(event["done"].get<std::uint64_t>(), 1u);
    }
}

// Two updates of one profile at once (two windows, or the command-line tool beside one): the
// second is told that the first is downloading, and what the first puts in place is the file
// it verified, at once.
TEST(ClientPackage, TwoRunsAtOnce) {
    PackageCase c;
    const std::string bytes(200000, 'b');
    // The first run's body waits until the second run has answered.
    std::atomic<bool> second_answered{false};
    site::Reply held;
    held.hold = [&] { return second_answered.load(); };
    auto big = c.release.serve("packages/big.dat", bytes, held);
    c.release.publish(test::TestRelease::manifest({big}, "3"));
    auto first = std::async(std::launch::async, [&] { return c.apply(); });
    ASSERT_TRUE(test::eventually([&] { return c.exists("packages/big.part"); }));

    test::FakeApp other;
    auto second = test::call(other, "apply_update", {}, c.release.config());
    second_answered = true;
    EXPECT_EQ(second, Answer(std::unexpected(std::string(busy_text))));
    EXPECT_EQ(first.get(), Answer(false));
    EXPECT_TRUE(c.read("packages/big.dat") == bytes);
    EXPECT_TRUE(c.read("packages/big.dat") == bytes);
    EXPECT_FALSE(c.exists("packages/big.part"));
    EXPECT_EQ(c.status(), Answer(status_json("3", false, false, 0)));
}

TEST(ClientPackage, PackagesCleanUp) {
    PackageCase c;
    test::Sandbox::write(c.client / "packages/Old.DAT", "stale");
    test::Sandbox::write(c.client / "packages/base.dat", "kept");
    test::Sandbox::write(c.client / "packages/maps.part", "left by a broken run");
    test::Sandbox::write(c.client / "packages/sub/inner.dat", "inside a subfolder");
    test::Sandbox::write(c.client / "elsewhere.dat", "outside packages");
    auto base = c.release.serve("Packages\\Base.DAT", "base");
    auto maps = c.release.serve("packages/maps.dat", "maps");
    c.release.publish(test::TestRelease::manifest({base, maps}, "5"));
    EXPECT_EQ(c.apply(), Answer(false));
    EXPECT_FALSE(c.exists("packages/Old.DAT"));
    EXPECT_FALSE(c.exists("packages/maps.part"));
    EXPECT_EQ(c.read("packages/base.dat"), "kept");
    EXPECT_EQ(c.read("packages/maps.dat"), "maps");
    EXPECT_EQ(c.read("packages/sub/inner.dat"), "inside a subfolder");
    EXPECT_EQ(c.read("elsewhere.dat"), "outside packages");
}

// Players move big folders to another drive through a link; the clean-up never deletes
// through one, and the downloads still go where it points.
TEST(ClientPackage, CleanUpLeavesALinkedFolderAlone) {
    for (const char* linked : {"client", "client/packages"}) {
        PackageCase c;
        auto moved = c.sandbox.root() / "other drive";
        test::Sandbox::write(moved / "document.txt", "the player's own");
        std::filesystem::create_directories((c.sandbox.data() / linked).parent_path());
        std::filesystem::create_symlink(moved, c.sandbox.data() / linked);
        auto packages = std::string(linked) == "client" ? moved / "packages" : moved;
        test::Sandbox::write(packages / "Old.DAT", "stale");
        test::Sandbox::write(packages / "notes.txt", "not the release's");
        auto base = c.release.serve("packages/base.dat", "base");
        c.release.publish(test::TestRelease::manifest({base}, "7"));
        EXPECT_EQ(c.apply(), Answer(false)) << linked;
        EXPECT_EQ(test::Sandbox::read(packages / "base.dat"), "base") << linked;
        EXPECT_EQ(test::Sandbox::read(packages / "Old.DAT"), "stale") << linked;
        EXPECT_EQ(test::Sandbox::read(packages / "notes.txt"), "not the release's") << linked;
        EXPECT_EQ(test::Sandbox::read(moved / "document.txt"), "the player's own") << linked;
        EXPECT_TRUE(std::filesystem::is_symlink(c.sandbox.data() / linked)) << linked;
    }
}

// A temporary name that is another file of the release is never written into.
TEST(ClientPackage, CleanUpLeavesAnotherRunsDownload) {
    PackageCase c;
    std::filesystem::create_directories(c.client / "packages");
    auto other_run = platform::FileWriter::create(c.client / "packages/maps.part", false);
    ASSERT_TRUE(other_run) << other_run.error();
    c.release.publish(test::TestRelease::manifest({}, "6"));
    EXPECT_EQ(c.apply(), Answer(false));
    EXPECT_TRUE(c.exists("packages/maps.part"));
    other_run = std::unexpected(std::string("dropped"));
    EXPECT_EQ(c.apply(), Answer(false));
    EXPECT_FALSE(c.exists("packages/maps.part"));
}

TEST(ClientPackage, TemporaryNameOfAnotherFile) {
    PackageCase c;
    test::Sandbox::write(c.client / "a.part", "mine");
    auto part = c.release.serve("a.part", "mine");
    site::Reply cut;
    cut.cut_after = 2;
    auto dat = c.release.serve("a.dat", "data", cut);
    c.release.publish(test::TestRelease::manifest({part, dat}, "6"));
    EXPECT_EQ(c.apply(), Answer(std::unexpected(std::string(broke_off_text))));
    EXPECT_EQ(c.read("a.part"), "mine");
    EXPECT_EQ(c.read("a.dat.part"), "da");
}

// A release that names one file twice is refused by both commands before a byte is fetched.
TEST(ClientPackage, OneFileNamedTwiceIsRefusedBeforeAnyDownload) {
    PackageCase c;
    auto first = c.release.serve("packages/base.dat", "first");
    auto second = c.release.serve("packages\\base.dat", "second");
    second.url += "?again";
    c.release.publish(test::TestRelease::manifest({first, second}, "8"));
    auto refused = Answer(std::unexpected(
        failure_with_detail(named_twice_text, "packages/base.dat and packages\\base.dat")));
    EXPECT_EQ(c.status(), refused);
    EXPECT_EQ(c.apply(), refused);
    EXPECT_EQ(c.release.requests("/files/packages/base.dat"), 0u);
    EXPECT_FALSE(c.exists("packages"));
    EXPECT_TRUE(c.app.events().empty());
}

// Temporary files of downloads that broke off go once a run completes, in every folder of the
// release's files; other files there, and other folders, are left alone.
TEST(ClientPackage, LeftTemporaryFilesGoAfterACompleteRun) {
    PackageCase c;
    for (const char* left : {"Fernhaulers.part", "Maps/gone.part", "Maps/a.dat.PART"})
        test::Sandbox::write(c.client / left, "left");
    test::Sandbox::write(c.client / "Maps/notes.txt", "mine");
    test::Sandbox::write(c.client / "other/z.part", "elsewhere");
    test::Sandbox::write(c.client / "Maps/kept.part", "named");
    auto starter = c.release.serve("Fernhaulers.exe", site::starter_script());
    auto map = c.release.serve("Maps/a.dat", "map");
    auto named = c.release.serve("Maps/kept.part", "named");
    c.release.publish(test::TestRelease::manifest({starter, map, named}, "9"));
    EXPECT_EQ(c.apply(), Answer(false));
    EXPECT_FALSE(c.exists("Fernhaulers.part"));
    EXPECT_FALSE(c.exists("Maps/gone.part"));
    EXPECT_FALSE(c.exists("Maps/a.dat.PART"));
    EXPECT_EQ(c.read("Maps/kept.part"), "named");
    EXPECT_EQ(c.read("Maps/notes.txt"), "mine");
    EXPECT_EQ(c.read("other/z.part"), "elsewhere");
}

TEST(ClientPackage, NoDataFolder) {
    PackageCase c;
    c.sandbox.set_env("HOME", std::nullopt);
    c.sandbox.set_env("XDG_DATA_HOME", std::nullopt);
    auto a = c.release.serve("a.bin", "12345");
    c.release.publish(test::TestRelease::manifest({a}, "7"));
    EXPECT_EQ(c.status(), Answer(status_json("7", true, false, 5, 1)));
    EXPECT_EQ(c.apply(), Answer(std::unexpected(std::string("No local app data folder."))));
}

}  // namespace
}  // namespace fh
