#include "updates/self_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "platform/handover.h"
#include "support/sandbox.h"

namespace fh {
namespace {

using namespace std::chrono_literals;

TEST(LauncherUpdateNeeded, AgainstOwnVersion) {
    auto needed = [](std::optional<std::string> version) {
        Manifest manifest;
        manifest.launcher_version = std::move(version);
        return launcher_update_needed(manifest, "0.1.14");
    };
    for (const char* newer : {"0.1.15", "0.2", "1", "0.1.14.1", "0.1.15-beta", "0.1.15+x"})
        EXPECT_TRUE(needed(newer)) << newer;
    for (const char* not_newer : {"0.1.14", "0.1.14.0", "0.1.14-beta", "0.1.14+7", "0.1.9", "0.1.x",
                                  "", "-1", "0.1.99999999999999999999", "0.1.+14"})
        EXPECT_FALSE(needed(not_newer)) << not_newer;
    EXPECT_FALSE(needed(std::nullopt));
}

TEST(LauncherUpdateNeeded, VersionNumbers) {
    using List = std::vector<std::uint64_t>;
    EXPECT_EQ(version_numbers("0.1.14"), (List{0, 1, 14}));
    EXPECT_EQ(version_numbers("1..x.18446744073709551615"), (List{1, 0, 0, 18446744073709551615u}));
    EXPECT_EQ(version_numbers("2.18446744073709551616"), (List{2, 0}));
    EXPECT_EQ(version_numbers("+build"), (List{0}));
    EXPECT_EQ(version_numbers("3.-rc.1"), (List{3, 0}));
    EXPECT_EQ(version_numbers(" 1"), (List{0}));
}

TEST(Handover, CommandLine) {
    EXPECT_EQ(platform::handover_command("/tmp/it's here/Fernhaulers-Setup-2.0.1.exe",
                                         "/opt/fh/fernhaulers", 2s),
              "sleep 2; '/tmp/it'\\''s here/Fernhaulers-Setup-2.0.1.exe' /S; exec "
              "'/opt/fh/fernhaulers'");
}

std::filesystem::path script(const std::filesystem::path& path, const std::string& body) {
    test::Sandbox::write(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
}

bool wait_for_file(const std::filesystem::path& path) {
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(10ms);
    return std::filesystem::exists(path);
}

// The shell must take both paths as they are, whatever a user name puts into them.
TEST(Handover, RunsInstallerThenLauncherFromAwkwardPaths) {
    test::Sandbox sandbox;
    auto folder = sandbox.root() / "it's a \"temp\" $folder `x`";
    auto log = sandbox.root() / "log";
    auto installer = script(folder / "Fernhaulers-Setup-2.0.1.exe",
                            "echo \"installer $*\" >> '" + log.string() + "'\n");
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
    EXPECT_EQ(installer_file(manifest), sandbox.root() / "tmp" / "Fernhaulers-Setup-2.0.1.exe");
    sandbox.set_env("TMPDIR", std::nullopt);
    EXPECT_EQ(installer_file(manifest), std::filesystem::path("/tmp/Fernhaulers-Setup-2.0.1.exe"));
}

}  // namespace
}  // namespace fh
