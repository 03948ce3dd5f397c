#include "platform/file_version.h"

#include <gtest/gtest.h>

#include "game/game_record.h"
#include "platform/files.h"
#include "windows_support.h"

namespace fh {
namespace {

using windows_test::helper;
using windows_test::ScratchFolder;

TEST(FileVersion, ReadsTheFileVersionNotTheProductVersion) {
    auto version = platform::file_version(helper("fh-win-versioned.exe"));
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, (platform::FileVersion{1u << 16 | 53u, 3u << 16 | 14u}));
}

TEST(FileVersion, GameVersionTextFromACopyUnderALongNonAsciiPath) {
    ScratchFolder scratch;
    auto folder = scratch.path();
    // Deeper than MAX_PATH characters in all.
    for (int i = 0; i < 6; ++i)
        folder /= utf8_path("Öztürk klasörü " + std::string(40, 'x'));
    ASSERT_TRUE(create_folders(folder));
    auto copy = folder / "eurotrucks2.exe";
    ASSERT_GT(copy.native().size(), 260u);
    windows_test::copy(helper("fh-win-versioned.exe"), copy);
    EXPECT_EQ(read_game_version(copy), "1.53.3.14");
}

TEST(FileVersion, NoResourceOrNoFileIsNothing) {
    EXPECT_EQ(platform::file_version(helper("fh-win-args.exe")), std::nullopt);
    ScratchFolder scratch;
    EXPECT_EQ(platform::file_version(scratch.path() / "missing.exe"), std::nullopt);
}

}  // namespace
}  // namespace fh
