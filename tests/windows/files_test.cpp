#include "core/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "platform/file_stream.h"
#include "platform/platform.h"
#include "windows_support.h"

namespace fh {
namespace {

using windows_test::ScratchFolder;

// A folder deeper than MAX_PATH, its names non-ASCII.
std::filesystem::path deep_folder(const ScratchFolder& scratch) {
    auto folder = scratch.path();
    for (int i = 0; i < 6; ++i)
        folder /= utf8_path("Çağrı Öztürk " + std::string(40, 'y'));
    return folder;
}

TEST(Files, LongNonAsciiPathsRoundTrip) {
    ScratchFolder scratch;
    auto folder = deep_folder(scratch);
    ASSERT_TRUE(create_folders(folder));
    ASSERT_TRUE(create_folders(folder));
    auto file = folder / utf8_path("launcher ğ.json");
    ASSERT_GT(file.native().size(), 260u);
    ASSERT_TRUE(write_file_atomic(file, "{\"a\":1}"));
    ASSERT_TRUE(write_file_atomic(file, "{}"));
    EXPECT_EQ(read_file(file), "{}");
    ASSERT_TRUE(append_file(folder / "log.txt", "one\n"));
    ASSERT_TRUE(append_file(folder / "log.txt", "two\n"));
    EXPECT_EQ(read_file(folder / "log.txt"), "one\ntwo\n");
    // Nothing is left beside the file once it is replaced.
    int entries = 0;
    WIN32_FIND_DATAW found;
    auto pattern = L"\\\\?\\" + folder.native() + L"\\*";
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        if (found.cFileName[0] != L'.' ||
            (found.cFileName[1] != L'\0' && found.cFileName[1] != L'.'))
            ++entries;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    EXPECT_EQ(entries, 2);
}

TEST(Files, FailuresCarryTheSystemErrorText) {
    ScratchFolder scratch;
    auto missing = read_file(scratch.path() / "missing.txt");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), platform::system_error_text(ERROR_FILE_NOT_FOUND));
    auto blocked = scratch.path() / "file";
    ASSERT_TRUE(write_file_atomic(blocked, "x"));
    EXPECT_FALSE(create_folders(blocked / "sub"));
    auto into_missing = write_file_atomic(scratch.path() / "no" / "such.json", "{}");
    ASSERT_FALSE(into_missing);
    EXPECT_TRUE(into_missing.error().ends_with(")")) << into_missing.error();
    EXPECT_NE(into_missing.error().find(" (os error "), std::string::npos);
}

TEST(Files, OnlyFilesOnDiskAreRead) {
    ScratchFolder scratch;
    EXPECT_FALSE(read_file(scratch.path()));
    EXPECT_FALSE(read_file("NUL"));
    EXPECT_FALSE(read_file("CONIN$"));
    EXPECT_FALSE(platform::read_pieces("NUL", 16, [](std::string_view) {}));
}

// Whether the file's access list lets in anyone but its owner and the system: everyone, the
// computer's users, or any signed-in user.
bool open_to_others(const std::filesystem::path& file) {
    DWORD size = 0;
    ::GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    auto* descriptor = reinterpret_cast<PSECURITY_DESCRIPTOR>(buffer.data());
    EXPECT_TRUE(
        ::GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, descriptor, size, &size));
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    ::GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted);
    // No list at all lets everybody in.
    if (!present || list == nullptr) return true;
    for (DWORD i = 0; i < list->AceCount; ++i) {
        void* entry = nullptr;
        if (!::GetAce(list, i, &entry)) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        PSID sid = &allowed->SidStart;
        if (::IsWellKnownSid(sid, WinWorldSid) || ::IsWellKnownSid(sid, WinBuiltinUsersSid) ||
            ::IsWellKnownSid(sid, WinAuthenticatedUserSid))
            return true;
    }
    return false;
}

TEST(Files, OwnerOnlyFileLetsNoOtherUserIn) {
    ScratchFolder scratch;
    auto key = scratch.path() / "key.pem";
    ASSERT_TRUE(write_file_atomic(key, "secret", FileAccess::owner_only));
    EXPECT_EQ(read_file(key), "secret");
    EXPECT_FALSE(open_to_others(key));
    // Replacing it keeps it closed.
    ASSERT_TRUE(write_file_atomic(key, "newer", FileAccess::owner_only));
    EXPECT_EQ(read_file(key), "newer");
    EXPECT_FALSE(open_to_others(key));
}

TEST(FileStream, WritesAndReadsInPieces) {
    ScratchFolder scratch;
    auto file = scratch.path() / utf8_path("Fernhaulers-Setup-0.1.15.exe.part");
    ASSERT_TRUE(write_file_atomic(file, "old contents that are longer"));
    {
        auto writer = platform::FileWriter::create(file, true);
        ASSERT_TRUE(writer) << writer.error();
        ASSERT_TRUE(writer->write("abc"));
        auto moved = std::move(*writer);
        ASSERT_TRUE(moved.write("defgh"));
        ASSERT_TRUE(moved.close());
    }
    std::vector<std::string> pieces;
    ASSERT_TRUE(platform::read_pieces(file, 3,
                                      [&](std::string_view piece) { pieces.emplace_back(piece); }));
    EXPECT_EQ(pieces, (std::vector<std::string>{"abc", "def", "gh"}));
    EXPECT_FALSE(platform::read_pieces(scratch.path() / "missing", 3, [](std::string_view) {}));
    auto into_missing = platform::FileWriter::create(scratch.path() / "no" / "file", false);
    ASSERT_FALSE(into_missing);
    EXPECT_EQ(into_missing.error(), platform::system_error_text(ERROR_PATH_NOT_FOUND));
}

}  // namespace
}  // namespace fh
