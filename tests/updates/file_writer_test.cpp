/*
 * Checks how a part file is claimed, written and moved to its final name. A writer holds its part
 * file from creation until it is placed or destroyed, and closing alone does not end the hold. The
 * tests run against real files in a sandbox folder, reading the disk back after each step.
 */
#include <gtest/gtest.h>

#include "platform/file_stream.h"
#include "support/sandbox.h"

namespace fh::platform {
namespace {

TEST(FileWriter, AHeldFileRefusesASecondWriterUntilPlaced) {
    test::Sandbox sandbox;
    auto part = sandbox.root() / "base.part";
    auto destination = sandbox.root() / "base.dat";
    auto first = FileWriter::create(part, false);
    ASSERT_TRUE(first) << first.error();
    EXPECT_TRUE(FileWriter::held(part));
    ASSERT_TRUE(first->write("first"));

    auto second = FileWriter::create(part, false);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), FileWriter::held_text);

    // Closed but not yet placed: still held.
    ASSERT_TRUE(first->close());
    EXPECT_FALSE(FileWriter::create(part, false));
    ASSERT_TRUE(first->place(destination));
    EXPECT_EQ(test::Sandbox::read(destination), "first");
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_FALSE(FileWriter::held(destination));

    // Placing renames the part away and ends the hold, so the same part name can be claimed again.
    auto again = FileWriter::create(part, false);
    ASSERT_TRUE(again) << again.error();
}

TEST(FileWriter, ALeftFileIsReplacedAndALinkIsNotFollowed) {
    test::Sandbox sandbox;
    auto part = sandbox.root() / "base.part";
    auto elsewhere = sandbox.root() / "elsewhere.txt";
    test::Sandbox::write(elsewhere, "keep me");
    test::Sandbox::write(part, "left by a broken run");
    EXPECT_FALSE(FileWriter::held(part));
    {
        // The block destroys the writer without placing it, which ends the hold but leaves the
        // part on disk.
        auto writer = FileWriter::create(part, false);
        ASSERT_TRUE(writer) << writer.error();
        ASSERT_TRUE(writer->write("new"));
        ASSERT_TRUE(writer->close());
    }
    EXPECT_EQ(test::Sandbox::read(part), "new");
    EXPECT_FALSE(FileWriter::held(part));

    std::filesystem::remove(part);
    // The link itself must be replaced; writing through it would overwrite the file it points to.
    std::filesystem::create_symlink(elsewhere, part);
    auto writer = FileWriter::create(part, false);
    ASSERT_TRUE(writer) << writer.error();
    ASSERT_TRUE(writer->write("mine"));
    ASSERT_TRUE(writer->close());
    EXPECT_FALSE(std::filesystem::is_symlink(part));
    EXPECT_EQ(test::Sandbox::read(part), "mine");
    EXPECT_EQ(test::Sandbox::read(elsewhere), "keep me");
}

}  // namespace
}  // namespace fh::platform
