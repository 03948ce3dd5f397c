#include "game/game_record.h"

#include <gtest/gtest.h>

#include "game/steam_fixture.h"
#include "platform/pe_version.h"
#include "support/fake_app.h"
#include "support/pe_fixture.h"
#include "support/sandbox.h"

namespace fh {
namespace {

using test::Sandbox;
namespace layout = test::pe_layout;

void put32(std::string& image, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        image[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

TEST(GameVersion, IsTheFileVersionNotTheProductVersion) {
    Sandbox sandbox;
    auto exe = sandbox.root() / "eurotrucks2.exe";
    struct Case {
        test::PeVersion file, product;
        const char* text;
    };
    const Case cases[] = {
        {{1, 53, 3, 14}, {1, 53, 9, 2}, "1.53.3.14"},
        {{1, 53, 2, 0}, {2, 0, 0, 0}, "1.53.2.0"},
        {{65535, 0, 65535, 1}, {0, 0, 0, 0}, "65535.0.65535.1"},
    };
    for (const auto& c : cases) {
        test::write_pe_with_version(exe, c.file, c.product);
        EXPECT_EQ(read_game_version(exe), c.text);
    }
}

TEST(GameVersion, DamagedFilesGiveNothing) {
    Sandbox sandbox;
    auto exe = sandbox.root() / "eurotrucks2.exe";
    const auto good = test::pe_with_version({1, 53, 3, 14}, {1, 53, 9, 2});
    auto version_of = [&](const std::string& bytes) {
        Sandbox::write(exe, bytes);
        return platform::read_pe_file_version(exe);
    };
    ASSERT_TRUE(version_of(good));

    // Every cut before the end of the version block.
    for (std::size_t length = 0; length < layout::version_block_end; ++length)
        ASSERT_EQ(version_of(good.substr(0, length)), std::nullopt) << length;

    struct Patch {
        std::size_t at;
        std::uint32_t value;
    };
    const Patch patches[] = {
        {layout::pe_offset_field, 0xFFFFFFF0},
        {layout::pe_offset_field, 0x00000003},
        {layout::resource_rva_field, 0xFFFFFFFF},
        {layout::resource_rva_field, 0},
        {layout::section_raw_offset_field, 0xFFFFFF00},
        {layout::section_count_field, 0x0000FFFF},
        {layout::type_entry_offset_field, 0xFFFFFFF8},  // a subdirectory far outside
        {layout::type_entry_offset_field, 0x80000000},  // the root as its own child
        {layout::data_entry, 0xFFFFFFF0},
        {layout::data_entry + 4, 0xFFFFFFFF},
        {layout::data_entry + 4, 0x1000},     // larger than the section's data
        {layout::data_entry + 4, 50},         // too small for the fixed information
        {layout::version_block, 0x0034FFFF},  // block longer than its resource
        {layout::version_block, 0x00000034},  // block shorter than its value
        {layout::signature_field, 0xFEEF04BE},
    };
    for (const auto& p : patches) {
        auto bad = good;
        put32(bad, p.at, p.value);
        EXPECT_EQ(version_of(bad), std::nullopt) << p.at << " " << p.value;
    }

    EXPECT_EQ(version_of(""), std::nullopt);
    EXPECT_EQ(version_of("MZ"), std::nullopt);
    EXPECT_EQ(version_of("#!/bin/sh\necho not a game\n"), std::nullopt);
    EXPECT_EQ(platform::read_pe_file_version(sandbox.root() / "missing.exe"), std::nullopt);
    EXPECT_EQ(platform::read_pe_file_version(sandbox.root()), std::nullopt);
}

// On Linux the folder is shown as the file system names it: "/home/…", never "\\home\\…".
TEST(GameRecord, KeysInOrderPathAsLinuxWritesItAndVersion) {
    Sandbox sandbox;
    test::FakeApp app;
    auto chosen = sandbox.root() / "Games/Euro Truck Simulator 2";
    test::write_pe_with_version(chosen / "bin/win_x64/eurotrucks2.exe", {1, 53, 3, 14},
                                {1, 53, 9, 2});
    auto answer = test::call(app, "game", {{"path", chosen.string()}});
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->dump(), R"({"id":"ets2","found":true,"path":)" +
                                  nlohmann::json(chosen.string()).dump() +
                                  R"(,"version":"1.53.3.14"})");

    // No version resource: still found.
    Sandbox::write(chosen / "bin/win_x64/eurotrucks2.exe", "MZ");
    answer = test::call(app, "game", {{"path", chosen.string()}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->dump(), R"({"id":"ets2","found":true,"path":)" +
                                  nlohmann::json(chosen.string()).dump() + R"(,"version":null})");
}

TEST(GameRecord, AFolderNameThatIsNotUtf8IsShownWithReplacements) {
    Sandbox sandbox;
    test::FakeApp app;
    auto chosen = sandbox.root() / "ETS2 \xFF";
    Sandbox::write(chosen / "bin/win_x64/eurotrucks2.exe", "MZ");
    auto answer = test::call(app, "game", {{"path", chosen.string()}});
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ((*answer)["path"], (sandbox.root() / "ETS2 \xEF\xBF\xBD").string());
}

TEST(GameRecord, NotFoundWithPathMissingNullOrWithoutTheGame) {
    Sandbox sandbox;
    test::FakeApp app;
    const auto not_found = R"({"id":"ets2","found":false,"path":null,"version":null})";
    for (const auto& args : {nlohmann::json::object(), nlohmann::json{{"path", nullptr}},
                             nlohmann::json{{"path", (sandbox.root() / "none").string()}}}) {
        auto answer = test::call(app, "game", args);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->dump(), not_found) << args;
    }
    auto wrong = test::call(app, "game", {{"path", 5}});
    EXPECT_FALSE(wrong);
}

TEST(GameRecord, FoundThroughSteam) {
    Sandbox sandbox;
    test::SteamFixture steam(sandbox);
    steam.steam_path(steam.steam());
    auto folder = steam.install_game(steam.steam());
    test::write_pe_with_version(folder / "bin/win_x64/eurotrucks2.exe", {1, 50, 1, 3},
                                {1, 0, 0, 0});
    test::FakeApp app;
    auto answer = test::call(app, "game", {{"path", nullptr}});
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["path"], folder.string());
    EXPECT_EQ((*answer)["version"], "1.50.1.3");
}

}  // namespace
}  // namespace fh
