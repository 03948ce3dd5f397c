// Files of odd kinds where the launcher's small files belong: FIFOs are a Linux fact.
#include "support/odd_files.h"

#include <gtest/gtest.h>

#include "data/settings.h"
#include "support/fake_app.h"
#include "support/sandbox.h"

namespace fh {
namespace {

std::filesystem::path log_file(const test::Sandbox& sandbox) {
    return sandbox.data() / "logs/launcher-ui.log";
}

// A FIFO never makes the window thread wait, and a file far larger than any settings the
// page writes is not taken.
TEST(Settings, AFifoOrAnOversizedFileGivesNull) {
    test::Sandbox sandbox;
    test::FakeApp app;
    auto file = sandbox.data() / "launcher.json";
    {
        test::Fifo fifo(file);
        auto loaded = test::call(app, "load_settings");
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(loaded->is_null()) << loaded->dump();
        EXPECT_FALSE(fifo.released());
    }
    std::filesystem::remove(file);
    test::write_padded(file, "{}", settings_max_bytes);
    auto loaded = test::call(app, "load_settings");
    ASSERT_TRUE(loaded && loaded->is_string());
    EXPECT_EQ(loaded->get<std::string>().size(), settings_max_bytes);
    test::write_padded(file, "{}", settings_max_bytes + 1);
    EXPECT_TRUE(test::call(app, "load_settings")->is_null());
}

// A FIFO in the log's place would hold the window thread until something read it.
TEST(UiLog, AFifoIsNotWrittenTo) {
    test::Sandbox sandbox;
    test::FakeApp app;
    test::Fifo fifo(log_file(sandbox));
    EXPECT_FALSE(test::call(app, "log_ui_error", {{"message", "new"}}));
    EXPECT_FALSE(fifo.released());
}

}  // namespace
}  // namespace fh
