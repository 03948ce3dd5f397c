#include "updates/self_update.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <sstream>

#include "client_release.h"
#include "platform/handover.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/sandbox.h"
#include "test_release.h"
#include "update_key.h"
#include "updates/client_package.h"
#include "updates/handover_note.h"

namespace fh {
namespace {

using namespace std::chrono_literals;

TEST(LauncherUpdateNeeded, AgainstOwnVersion) {
    // The launcher's own version is fixed at 0.1.14, so each string below is the version the
    // release asks for.
    auto needed = [](std::optional<std::string> version) {
        Manifest manifest;
        manifest.launcher_version = std::move(version);
        return launcher_update_needed(manifest, "0.1.14");
    };
    for (const char* newer : {"0.1.15", "0.2", "1", "0.1.14.1", "0.1.15-beta", "0.1.15+x"})
        EXPECT_TRUE(needed(newer)) << newer;
    // Parts that are no number count as 0: 0.1.x is 0.1.0. So does one too large for 64 bits,
    // which makes 0.1.99999999999999999999 older than 0.1.14. In 0.1.+14 the cut at '+' leaves
    // 0.1.0.
    for (const char* not_newer : {"0.1.14", "0.1.14.0", "0.1.14-beta", "0.1.14+7", "0.1.9", "0.1.x",
                                  "", "-1", "0.1.99999999999999999999", "0.1.+14"})
        EXPECT_FALSE(needed(not_newer)) << not_newer;
    EXPECT_FALSE(needed(std::nullopt));
}

TEST(LauncherUpdateNeeded, VersionNumbers) {
    using List = std::vector<std::uint64_t>;
    EXPECT_EQ(version_numbers("0.1.14"), (List{0, 1, 14}));
    // The last part is 2^64 - 1, the largest value that fits; one more, in the next line, turns
    // into 0 instead of wrapping round or stopping at the limit.
    EXPECT_EQ(version_numbers("1..x.18446744073709551615"), (List{1, 0, 0, 18446744073709551615u}));
    EXPECT_EQ(version_numbers("2.18446744073709551616"), (List{2, 0}));
    EXPECT_EQ(version_numbers("+build"), (List{0}));
    // The text is cut at the '-' before it is split, so "3." remains and its empty second part
    // gives 0. The ".1" after the cut adds no third number.
    EXPECT_EQ(version_numbers("3.-rc.1"), (List{3, 0}));
    EXPECT_EQ(version_numbers(" 1"), (List{0}));
}

TEST(Handover, CommandLine) {
    // Inside single quotes a quote is written as '\'': close, an escaped quote, open again. The
    // commands are joined by semicolons, not &&, so the launcher starts even when the installer
    // fails, and exec puts it in the shell's place.
    EXPECT_EQ(platform::handover_command("/tmp/it's here/Fernhaulers-Setup-2.0.1.exe",
                                         "/opt/fh/fernhaulers", 2s),
              "sleep 2; '/tmp/it'\\''s here/Fernhaulers-Setup-2.0.1.exe' /S; exec "
              "'/opt/fh/fernhaulers'");
}

// Writes a shell script that can be started by its path, which needs the execute bits, and returns
// the path so that a caller can create and name it in one expression.
std::filesystem::path script(const std::filesystem::path& path, const std::string& body) {
    test::Sandbox::write(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
}

bool wait_for_file(const std::filesystem::path& path) {
    return test::eventually([&] { return std::filesystem::exists(path); });
}

// The shell must take both paths as they are, whatever a user name puts into them.
TEST(Handover, RunsInstallerThenLauncherFromAwkwardPaths) {
    test::Sandbox sandbox;
    // Quotes, a dollar sign, backticks and spaces each mean something to the shell, so one slip in
    // the quoting changes the path and the scripts are not found.
    auto folder = sandbox.root() / "it's a \"temp\" $folder `x`";
    auto log = sandbox.root() / "log";
    auto installer = script(folder / "Fernhaulers-Setup-2.0.1.exe",
                            "echo \"installer $*\" >> '" + log.string() + "'\n");
    // Were this path left unquoted, the shell would end the command at the semicolon and create
    // pwned in the working directory, which the last check looks for. The script logs $#, its
    // argument count, and touches "done" after the log line, so the log is complete once "done"
    // exists.
    auto launcher = script(folder / "launcher; touch pwned",
                           "echo \"launcher $#\" >> '" + log.string() + "'\ntouch '" +
                               (sandbox.root() / "done").string() + "'\n");
    ASSERT_TRUE(platform::start_handover(platform::handover_command(installer, launcher, 0s)));
    ASSERT_TRUE(wait_for_file(sandbox.root() / "done"));
    EXPECT_EQ(test::Sandbox::read(log), "installer /S\nlauncher 0\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
}

TEST(SelfUpdate, InstallerInTemporaryFolder) {
    test::Sandbox sandbox;
    Manifest manifest;
    manifest.version = "2.0.1";
    manifest.launcher_version = "0.2.0";
    // The file name takes the release version, 2.0.1, and not the launcher version, 0.2.0. The
    // folder comes from TMPDIR, with /tmp when that is unset.
    EXPECT_EQ(installer_file(manifest), sandbox.root() / "tmp" / "Fernhaulers-Setup-2.0.1.exe");
    sandbox.set_env("TMPDIR", std::nullopt);
    EXPECT_EQ(installer_file(manifest), std::filesystem::path("/tmp/Fernhaulers-Setup-2.0.1.exe"));
}

// A release that names a launcher version, with the stand-in installer.
struct LauncherRelease {
    explicit LauncherRelease(const std::string& launcher_version,
                             const std::string& version = "2.0.1") {
        installer = release.serve("setup.exe", site::installer_script());
        package = release.serve("Fernhaulers.exe", site::starter_script());
        manifest = test::TestRelease::manifest({package}, version);
        manifest["launcher_version"] = launcher_version;
        set_installer(installer);
    }
    // Publishes the whole manifest again, so the constructor calls it last, when the version
    // fields are filled in. A test can call it later to swap the installer entry while the served
    // bytes stay as they are.
    void set_installer(const ManifestFile& file) {
        manifest["installer"] = {{"url", file.url}, {"size", file.size}, {"sha256", file.sha256}};
        release.publish(manifest);
    }
    // Fetches the manifest and goes straight to replace_launcher, without the choice apply_update
    // makes first. The hand-over can thus be tested in builds whose launcher comes from a package.
    // Errors from both steps come back the same way, and the hand-over starts the script below
    // without a wait.
    Result<bool> replace(test::FakeApp& app) {
        auto fetched = fetch_manifest(release.config());
        if (!fetched) return fail(fetched.error());
        UpdateRun run(app);
        return replace_launcher(release.config(), **fetched, run,
                                {.launcher = launcher, .wait = 0s});
    }

    // Members are initialised in this order: the sandbox must come before the release and the
    // paths, and started before launcher, whose script contains that path.
    test::Sandbox sandbox;
    test::TestRelease release;
    ManifestFile installer;
    ManifestFile package;
    nlohmann::json manifest;
    std::filesystem::path started = sandbox.root() / "launcher-started";
    std::filesystem::path launcher =
        script(sandbox.root() / "launcher", "touch '" + started.string() + "'\n");
};

TEST(SelfUpdate, BetaOfOwnVersionUpdatesThePackage) {
    LauncherRelease c("0.1.14-beta");
    test::FakeApp app;
    // 0.1.14-beta counts as the launcher's own 0.1.14, so no installer is fetched and the client
    // package is updated. The answer false means that the launcher was not replaced.
    EXPECT_EQ(test::call(app, "apply_update", {}, c.release.config()), Answer(false));
    EXPECT_TRUE(std::filesystem::exists(c.sandbox.data() / "client/Fernhaulers.exe"));
    EXPECT_EQ(c.release.requests("/files/setup.exe"), 0u);
    EXPECT_TRUE(app.exit_codes().empty());
}

TEST(SelfUpdate, NewerLauncherHandsOverToTheInstaller) {
    LauncherRelease c("0.1.15");
    test::FakeApp app;
    // With a launcher update due, the status counts the installer alone: its size as bytes and no
    // files, although the release has a package file too.
    EXPECT_EQ(test::call(app, "update_status", {}, c.release.config()),
              Answer(nlohmann::ordered_json{{"version", "2.0.1"},
                                            {"needed", true},
                                            {"launcher", true},
                                            {"bytes", c.installer.size},
                                            {"files", 0}}));
    auto replaced = c.replace(app);
    ASSERT_TRUE(replaced) << replaced.error();
    EXPECT_TRUE(*replaced);
    EXPECT_EQ(app.exit_codes(), std::vector<int>{0});
    auto installer = c.sandbox.root() / "tmp/Fernhaulers-Setup-2.0.1.exe";
    EXPECT_EQ(test::Sandbox::read(installer), site::installer_script());
    EXPECT_FALSE(std::filesystem::exists(c.sandbox.root() / "tmp/Fernhaulers-Setup-2.0.1.part"));
    // The shell starts the launcher script after the installer has ended, so once this file exists
    // the installer's .ran file, which holds its arguments, is complete.
    ASSERT_TRUE(wait_for_file(c.started));
    EXPECT_EQ(test::Sandbox::read(installer.string() + ".ran"), "/S\n");
    EXPECT_FALSE(std::filesystem::exists(c.sandbox.data() / "client"));
    EXPECT_TRUE(app.events().empty());  // a small installer, and no closing event
}

// Where the launcher came from a package, a newer launcher is the package's business: nothing
// is downloaded, the client package waits and the player is told what to do.
TEST(SelfUpdate, NewerLauncherWaitsForItsPackage) {
    if (platform::can_replace_itself()) GTEST_SKIP() << "this launcher replaces itself";
    LauncherRelease c("0.1.15");
    test::FakeApp app;
    // apply_update must refuse before any download, so the request counts for both files stay at 0
    // and no client folder appears.
    EXPECT_EQ(test::call(app, "apply_update", {}, c.release.config()),
              Answer(fail(update_through_package_text)));
    EXPECT_EQ(c.release.requests("/files/setup.exe"), 0u);
    EXPECT_EQ(c.release.requests("/files/Fernhaulers.exe"), 0u);
    EXPECT_FALSE(std::filesystem::exists(c.sandbox.root() / "tmp/Fernhaulers-Setup-2.0.1.exe"));
    EXPECT_FALSE(std::filesystem::exists(c.sandbox.data() / "client"));
    EXPECT_TRUE(app.exit_codes().empty());
    EXPECT_TRUE(app.events().empty());
}

TEST(SelfUpdate, AwkwardTemporaryFolder) {
    LauncherRelease c("1");
    auto folder = c.sandbox.root() / "it's a \"temp\" folder";
    std::filesystem::create_directories(folder);
    // The variable is changed after the release is set up but before the hand-over, because the
    // installer's path is worked out from TMPDIR at that point and then has to pass through the
    // shell's quoting.
    c.sandbox.set_env("TMPDIR", folder.string());
    test::FakeApp app;
    auto replaced = c.replace(app);
    ASSERT_TRUE(replaced) << replaced.error();
    ASSERT_TRUE(wait_for_file(c.started));
    EXPECT_EQ(test::Sandbox::read(folder / "Fernhaulers-Setup-2.0.1.exe.ran"), "/S\n");
}

TEST(SelfUpdate, WrongInstallerStartsNothing) {
    LauncherRelease c("0.2.0");
    auto wrong = c.installer;
    // Only the hash is changed. The size still fits the served bytes, so it is the hash check that
    // has to reject the download.
    wrong.sha256 = sha256_hex("something else");
    c.set_installer(wrong);
    test::FakeApp app;
    auto replaced = c.replace(app);
    ASSERT_FALSE(replaced);
    EXPECT_EQ(replaced.error(), mismatch_text);
    EXPECT_TRUE(app.exit_codes().empty());
    EXPECT_FALSE(std::filesystem::exists(c.sandbox.root() / "tmp/Fernhaulers-Setup-2.0.1.exe"));
}

// A hand-over starts the launcher again whatever its installer did. Once one has left the
// launcher older than the release names, apply_update says so instead of handing over again
// (which would loop for ever), until a newer release or a newer launcher is out; a launcher
// that has reached the noted version forgets the note.
TEST(SelfUpdate, FailedHandoverIsNotRepeated) {
    LauncherRelease c("0.1.15");
    struct Step {
        const char* release;
        const char* launcher;
        bool hands_over;
    };
    // Each step is measured against the note left by the last hand-over. 0.1.15-rc counts as the
    // noted 0.1.15 and is refused. The last step goes back to 2.0.1 with 0.1.15 after a note of
    // 2.0.2 with 0.1.16; neither number is newer, so it is refused as well.
    const Step steps[] = {
        {"2.0.1", "0.1.15", true},   // the first try
        {"2.0.1", "0.1.15", false},  // started again, still 0.1.14: the installer failed
        {"2.0.1", "0.1.15", false}, {"2.0.1", "0.1.15-rc", false},
        {"2.0.2", "0.1.15", true},                              // a newer release is tried once
        {"2.0.2", "0.1.15", false}, {"2.0.2", "0.1.16", true},  // so is a newer launcher
        {"2.0.1", "0.1.15", false},
    };
    auto note = c.sandbox.data() / "launcher-update.json";
    // Requests for the installer so far. A refused step must leave the count unchanged, which
    // shows that the note is checked before the download.
    std::size_t downloads = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.release) + " " + step.launcher);
        c.manifest["version"] = step.release;
        c.manifest["launcher_version"] = step.launcher;
        c.release.publish(c.manifest);
        test::FakeApp app;
        auto replaced = c.replace(app);
        if (step.hands_over) {
            ASSERT_TRUE(replaced) << replaced.error();
            ++downloads;
            EXPECT_EQ(app.exit_codes(), std::vector<int>{0});
            EXPECT_EQ(nlohmann::json::parse(test::Sandbox::read(note)),
                      (nlohmann::json{{"release_version", step.release},
                                      {"launcher_version", step.launcher}}));
        } else {
            ASSERT_FALSE(replaced);
            EXPECT_EQ(replaced.error(), launcher_update_failed_text);
            EXPECT_TRUE(app.exit_codes().empty());
        }
        EXPECT_EQ(c.release.requests("/files/setup.exe"), downloads);
    }

    // The launcher is 0.1.16 now: the note goes, and the client package is brought up to date.
    auto config = c.release.config();
    // The config's version stands for the launcher's own. At 0.1.16 it has reached the noted
    // version and is past the 0.1.15 of the release, so apply_update goes on to the package.
    config.version = "0.1.16";
    test::FakeApp app;
    EXPECT_EQ(test::call(app, "apply_update", {}, config), Answer(false));
    EXPECT_FALSE(std::filesystem::exists(note));
    EXPECT_TRUE(std::filesystem::exists(c.sandbox.data() / "client/Fernhaulers.exe"));
}

// A launcher still older than the note keeps it through a release it needs no update for.
TEST(SelfUpdate, NoteStaysWhileTheLauncherIsOlder) {
    LauncherRelease c("0.1.14");
    auto note = c.sandbox.data() / "launcher-update.json";
    // The note names 0.1.15 while the launcher and the release are both at 0.1.14: no update is
    // needed, but the noted version has not been reached either.
    test::Sandbox::write(note, R"({"release_version":"2.0.1","launcher_version":"0.1.15"})");
    test::FakeApp app;
    EXPECT_EQ(test::call(app, "apply_update", {}, c.release.config()), Answer(false));
    EXPECT_TRUE(std::filesystem::exists(note));
    // One that cannot be read is no note: the hand-over is tried.
    test::Sandbox::write(note, "{not json");
    c.manifest["launcher_version"] = "0.1.15";
    c.release.publish(c.manifest);
    auto replaced = c.replace(app);
    ASSERT_TRUE(replaced) << replaced.error();
}

// The release version becomes a file name and part of a command line.
TEST(SelfUpdate, HostileVersionIsRefused) {
    for (const char* version : {"", "1;touch x", "../../x", "2.0 1", "1'2", "1/2", "\xC3\xA9"}) {
        // Launcher version 9 makes an update due, so only the release version can stop it. The
        // refusal has to come before the installer is requested.
        LauncherRelease c("9", version);
        test::FakeApp app;
        auto replaced = c.replace(app);
        ASSERT_FALSE(replaced) << version;
        EXPECT_EQ(replaced.error(), unreadable_text) << version;
        EXPECT_EQ(c.release.requests("/files/setup.exe"), 0u) << version;
    }
}

struct CliRun {
    // Stays -1 when the tool could not be started or was ended by a signal, so it can't be taken
    // for a real exit code.
    int exit_code = -1;
    std::string output;
};

// Runs fernhaulers-cli against the stand-in site's own release, as a user would.
CliRun run_cli(test::TestSite& site, const std::string& command) {
    // Loads the key from the state folder the site itself uses, so that the tool gets the public
    // key matching the site's signatures.
    auto key = site::UpdateKey::load_or_make(site->options().state);
    EXPECT_TRUE(key) << key.error();
    auto config = site.config();
    std::string line = std::string("'") + FH_BINARY_DIR + "/tools/cli/fernhaulers-cli' --site " +
                       config.site_url + " --ca-file '" + config.ca_file + "' --update-key " +
                       key->public_base64() + " " + command;
    CliRun run;
    FILE* cli = ::popen(line.c_str(), "r");
    if (cli == nullptr) return run;
    char buffer[4096];
    while (auto n = std::fread(buffer, 1, sizeof buffer, cli))
        run.output.append(buffer, n);
    // pclose waits for the tool and returns a wait status, not the exit code, which has to be
    // taken out of it. Only standard output has been read by then.
    int status = ::pclose(cli);
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    return run;
}

TEST(SelfUpdate, CommandLineToolUpdatesThePackage) {
    test::Sandbox sandbox;
    site::Site::Options options;
    options.file_trickle = 250ms;
    test::TestSite site(options);
    auto before = run_cli(site, "update_status");
    EXPECT_EQ(before.exit_code, 0);
    ASSERT_TRUE(before.output.starts_with("ok ")) << before.output;
    auto status = nlohmann::json::parse(before.output.substr(3));
    auto bytes = status["bytes"].get<std::uint64_t>();
    EXPECT_GT(bytes, 10'000'000u);
    auto files = status["files"].get<std::size_t>();
    EXPECT_GE(files, 1u);
    // The byte and file counts depend on the site's package, so they are taken from the answer
    // after a lower bound check; the other fields are compared exactly.
    EXPECT_EQ(status, (nlohmann::json{{"version", "1.4.2"},
                                      {"needed", true},
                                      {"launcher", false},
                                      {"bytes", bytes},
                                      {"files", files}}));

    auto applied = run_cli(site, "apply_update");
    EXPECT_EQ(applied.exit_code, 0);
    std::vector<nlohmann::json> events;
    std::istringstream lines(applied.output);
    for (std::string line; std::getline(lines, line);) {
        // The prefix is 22 characters long, and the JSON starts right behind it.
        if (line.starts_with("event update-progress "))
            events.push_back(nlohmann::json::parse(line.substr(22)));
    }
    EXPECT_TRUE(applied.output.ends_with("\nok false\n")) << applied.output;
    ASSERT_GE(events.size(), 2u) << applied.output;
    // The first event must come before the download is complete, and the last must report all
    // bytes with a speed of 0.
    EXPECT_LT(events.front()["done"], bytes);
    EXPECT_EQ(events.back(),
              (nlohmann::json{{"done", bytes}, {"total", bytes}, {"bytesPerSecond", 0}}));

    auto after = run_cli(site, "update_status");
    ASSERT_TRUE(after.output.starts_with("ok ")) << after.output;
    EXPECT_EQ(nlohmann::json::parse(after.output.substr(3)), (nlohmann::json{{"version", "1.4.2"},
                                                                             {"needed", false},
                                                                             {"launcher", false},
                                                                             {"bytes", 0},
                                                                             {"files", 0}}));
    auto starter = sandbox.data() / "client/Fernhaulers.exe";
    ASSERT_TRUE(std::filesystem::exists(starter));
    // The shell runs the installed file by its path, so this also shows that the update made it
    // executable. The variable applies to the starter alone, and pclose returns the status of the
    // last command in the pipe, which is the starter.
    FILE* play = ::popen(("echo ticket | FH_STAND_IN_GAME_SECONDS=0 '" + starter.string() +
                          "' --server 127.0.0.1:27015 --name Ada --ticket-stdin")
                             .c_str(),
                         "r");
    ASSERT_NE(play, nullptr);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, play), nullptr);
    EXPECT_STREQ(line, "ok\n");
    EXPECT_EQ(::pclose(play), 0);
}

// The whole hand-over as the launcher makes it: the CLI downloads the site's installer,
// starts the hidden shell and ends with exit code 0; the shell runs the installer two seconds
// later.
TEST(SelfUpdate, CommandLineToolHandsOverAndExits) {
    if (!platform::can_replace_itself()) GTEST_SKIP() << "this launcher comes from a package";
    test::Sandbox sandbox;
    site::Site::Options options;
    options.launcher_version = "0.1.15";
    test::TestSite site(options);
    auto run = run_cli(site, "apply_update");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "");  // the process ended before it could answer
    auto ran = sandbox.root() / "tmp/Fernhaulers-Setup-1.4.2.exe.ran";
    // The tool uses the real two-second wait, so the installer has not run yet when run_cli
    // returns.
    ASSERT_TRUE(wait_for_file(ran));
    EXPECT_EQ(test::Sandbox::read(ran), "/S\n");
    EXPECT_FALSE(std::filesystem::exists(sandbox.data() / "client"));
}

// The same from the CLI against the stand-in site's own release: the site hears nothing but the
// manifest request.
TEST(SelfUpdate, CommandLineToolLeavesTheLauncherToItsPackage) {
    if (platform::can_replace_itself()) GTEST_SKIP() << "this launcher replaces itself";
    test::Sandbox sandbox;
    site::Site::Options options;
    options.launcher_version = "0.1.15";
    test::TestSite site(options);
    auto run = run_cli(site, "apply_update");
    EXPECT_EQ(run.exit_code, 1);
    // The tool prints the error as a JSON string, so dump adds the quotes and escapes expected
    // here.
    EXPECT_EQ(run.output, "err " + nlohmann::json(update_through_package_text).dump() + "\n");
    auto requests = site->requests();
    // Without this check the loop below would also pass if the tool had never reached the site.
    ASSERT_FALSE(requests.empty());
    for (const auto& request : requests)
        EXPECT_EQ(request.path, test::manifest_path);
    EXPECT_FALSE(std::filesystem::exists(sandbox.root() / "tmp/Fernhaulers-Setup-1.4.2.exe"));
    EXPECT_FALSE(std::filesystem::exists(sandbox.data() / "client"));
}

}  // namespace
}  // namespace fh
