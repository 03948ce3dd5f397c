// The launcher on a disk with no room left: a small file system of its own under the data
// folder, mounted in the test process's own mount namespace.
#include <gtest/gtest.h>

#include "core/text.h"
#include "platform/platform.h"
#include "support/fake_app.h"
#include "support/sandbox.h"
#include "support/small_disk.h"
#include "test_release.h"

namespace fh {
namespace {

std::string sentence(const Answer& answer) {
    if (answer) return "(no failure)";
    return answer.error().substr(0, answer.error().find('\n'));
}

class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        if (auto refused = test::mount_small_disk(sandbox.data(), 64 * 1024))
            GTEST_SKIP() << "needs root for a small file system of its own: " << *refused;
    }
    test::Sandbox sandbox;
};

// The download that found no room deletes what it wrote, so the next save has room again.
TEST_F(FullDisk, ADownloadTakesBackItsTemporaryFile) {
    test::TestRelease release;
    test::FakeApp app;
    auto big = release.serve("packages/base.dat", std::string(1 << 20, 'b'));
    release.publish(test::TestRelease::manifest({big}, "3.0"));
    auto applied = test::call(app, "apply_update", {}, release.config());
    ASSERT_FALSE(applied);
    EXPECT_EQ(sentence(applied), platform::disk_full_text);
    EXPECT_NE(applied.error().find("(os error 28)"), std::string::npos) << applied.error();
    auto packages = sandbox.data() / "client/packages";
    EXPECT_TRUE(std::filesystem::is_empty(packages));
    EXPECT_TRUE(test::call(app, "save_settings", {{"json", "{}"}, {"autostart", false}}));
}

// An entry that does not fit is not left in the log cut in two; the next one starts a line.
TEST_F(FullDisk, TheUiLogTakesAnEntryWholeOrNotAtAll) {
    test::FakeApp app;
    ASSERT_TRUE(test::call(app, "log_ui_error", {{"message", "first"}}));
    auto log = sandbox.data() / "logs/launcher-ui.log";
    auto before = test::Sandbox::read(log);
    test::fill_disk(sandbox.data());

    // More than the room left in the log's last page, the rest of the disk being full.
    std::string emoji;
    for (int i = 0; i < 1100; ++i)
        emoji += "\xF0\x9F\x9A\x9B";
    auto logged = test::call(app, "log_ui_error", {{"message", emoji}});
    EXPECT_EQ(sentence(logged), platform::disk_full_text);
    EXPECT_TRUE(test::Sandbox::read(log) == before) << "an entry cut short is left in the log";

    std::filesystem::remove(sandbox.data() / "filler");
    ASSERT_TRUE(test::call(app, "log_ui_error", {{"message", "third"}}));
    auto after = test::Sandbox::read(log);
    EXPECT_TRUE(after.starts_with(before)) << after;
    EXPECT_TRUE(after.ends_with(" third\n")) << after;
    EXPECT_EQ(after.substr(before.size(), 1), "[") << after;
}

}  // namespace
}  // namespace fh
