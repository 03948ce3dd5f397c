// Start-up without a display: the reason on standard error, a failing exit, nothing written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "e2e/launcher.h"

namespace fh::test {
namespace {

using Startup = LauncherTest;

TEST_F(Startup, WithoutADisplayFailsWithTheReason) {
    auto err = sandbox.root() / "stderr.txt";
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(FH_BINARY_DIR) +
                          "/fernhaulers' 2>'" + err.string() + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_EQ(Sandbox::read(err),
              "the launcher could not start: no display (neither DISPLAY nor WAYLAND_DISPLAY is "
              "set)\n");
    EXPECT_FALSE(std::filesystem::exists(sandbox.data()));
    EXPECT_FALSE(std::filesystem::exists(sandbox.home() / ".local/share/com.fernhaulers.launcher"));
}

}  // namespace
}  // namespace fh::test
