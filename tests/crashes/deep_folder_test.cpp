// A data folder deeper than Windows' old path limit of 260 characters: the crash scan finds
// what lies there and dismissing deletes it (run under Wine too).
#include <gtest/gtest.h>

#include "core/text.h"
#include "crashes/records.h"
#include "platform/files.h"
#include "support/fake_app.h"
#include "support/sandbox.h"

namespace fh {
namespace {

TEST(DeepDataFolder, TheCrashScanFindsAndDismissesThere) {
    test::Sandbox sandbox;
    auto local = sandbox.root();
    for (int i = 0; i < 6; ++i)
        local /= utf8_path("Çağrı Öztürk " + std::string(40, 'y'));
    sandbox.set_env("LOCALAPPDATA", path_utf8(local));
    sandbox.set_env("XDG_DATA_HOME", path_utf8(local));
    auto crashes = crashes::crashes_folder();
    ASSERT_TRUE(crashes);
    ASSERT_GT(crashes->native().size(), 260u);
    ASSERT_TRUE(create_folders(*crashes));
    ASSERT_TRUE(write_file_atomic(*crashes / "report-5.json",
                                  R"({"kind":"game-crash","ended":1600000000})"));

    test::FakeApp app;
    auto pending = test::call(app, "pending_crash");
    ASSERT_TRUE(pending) << pending.error();
    ASSERT_TRUE(pending->is_object()) << pending->dump();
    EXPECT_EQ((*pending)["kind"], "game-crash");
    ASSERT_TRUE(test::call(app, "answer_crash", {{"sendReports", false}, {"gameFolder", nullptr}}));
    EXPECT_EQ(entry_kind(*crashes / "report-5.json"), std::nullopt);
    EXPECT_EQ(test::call(app, "pending_crash"), Answer(nullptr));
}

}  // namespace
}  // namespace fh
