#include "platform/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "platform/file_stream.h"
#include "platform/platform.h"
#include "platform/windows/handles.h"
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
    EXPECT_FALSE(missing.error().too_large);
    EXPECT_EQ(missing.error().text, platform::system_error_text(ERROR_FILE_NOT_FOUND));
    auto blocked = scratch.path() / "file";
    ASSERT_TRUE(write_file_atomic(blocked, "x"));
    EXPECT_FALSE(create_folders(blocked / "sub"));
    auto into_missing = write_file_atomic(scratch.path() / "no" / "such.json", "{}");
    ASSERT_FALSE(into_missing);
    EXPECT_TRUE(into_missing.error().ends_with(")")) << into_missing.error();
    EXPECT_NE(into_missing.error().find(" (os error "), std::string::npos);
}

TEST(Files, OnlyFilesOnDiskAreReadOrAppendedTo) {
    ScratchFolder scratch;
    for (const auto& path : {scratch.path(), std::filesystem::path("NUL")}) {
        auto read = read_file(path);
        ASSERT_FALSE(read) << path_utf8(path);
        EXPECT_EQ(read.error().text, not_regular_text) << path_utf8(path);
        EXPECT_EQ(platform::FileReader::open(path, Links::follow).error(), not_regular_text);
    }
    // The console: refused as a device where there is one, unopenable where there is none.
    EXPECT_FALSE(read_file("CONIN$"));
    EXPECT_FALSE(platform::read_pieces("NUL", 16, [](std::string_view) {}));
    auto appended = append_file("NUL", "x");
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.error(), not_regular_text);
}

TEST(Files, ReadTakesNoMoreThanItsCap) {
    ScratchFolder scratch;
    auto file = scratch.path() / "ten.txt";
    ASSERT_TRUE(write_file_atomic(file, "0123456789"));
    EXPECT_EQ(read_file(file, {.max_bytes = 10}), "0123456789");
    auto over = read_file(file, {.max_bytes = 9});
    ASSERT_FALSE(over);
    EXPECT_TRUE(over.error().too_large);
    EXPECT_EQ(over.error().text, "The file holds more than 9 bytes.");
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

TEST(FileStream, WriterHoldsItsFileUntilItIsPlaced) {
    ScratchFolder scratch;
    auto part = scratch.path() / utf8_path("Fernhaulers-Setup-0.1.15.exe.part");
    auto destination = scratch.path() / utf8_path("Fernhaulers-Setup-0.1.15.exe");
    ASSERT_TRUE(write_file_atomic(destination, "the older installer"));
    auto writer = platform::FileWriter::create(part, true);
    ASSERT_TRUE(writer) << writer.error();
    EXPECT_TRUE(platform::FileWriter::held(part));
    // A second writer of the same name is refused, not let in.
    auto second = platform::FileWriter::create(part, true);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), platform::FileWriter::held_text);
    ASSERT_TRUE(writer->write("new"));
    ASSERT_TRUE(writer->close());
    EXPECT_TRUE(platform::FileWriter::held(part));
    // Readers (the hash of the download) still may read it.
    EXPECT_EQ(read_file(part), "new");
    ASSERT_TRUE(writer->place(destination));
    EXPECT_EQ(read_file(destination), "new");
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_FALSE(platform::FileWriter::held(destination));
    EXPECT_TRUE(platform::FileWriter::create(part, true));
}

// The clean-up of the client package leaves a linked folder alone; what counts as a link.
TEST(Files, IsLinkTellsReparsePointsOnly) {
    ScratchFolder scratch;
    auto folder = scratch.path() / utf8_path("paketler ğ");
    ASSERT_TRUE(create_folders(folder));
    ASSERT_TRUE(write_file_atomic(folder / "base.dat", "x"));
    EXPECT_FALSE(is_link(folder));
    EXPECT_FALSE(is_link(folder / "base.dat"));
    EXPECT_FALSE(is_link(folder / "missing"));
    auto link = scratch.path() / "linked";
    ::CreateSymbolicLinkW(
        link.c_str(), folder.c_str(),
        SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // Wine 8 answers success and makes nothing.
    if (::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this system made no symbolic link";
    EXPECT_TRUE(is_link(link));
}

TEST(FileStream, ReaderReadsAtAnyPlace) {
    ScratchFolder scratch;
    auto file = scratch.path() / utf8_path("dökümü.dmp");
    ASSERT_TRUE(write_file_atomic(file, "0123456789"));
    auto reader = platform::FileReader::open(file, Links::refuse);
    ASSERT_TRUE(reader) << reader.error();
    EXPECT_EQ(reader->size(), 10u);
    EXPECT_EQ(reader->read_at(3, 4), "3456");
    EXPECT_EQ(reader->read_at(8, 5), "89");
    EXPECT_EQ(reader->read_at(20, 1), "");
    EXPECT_EQ(reader->read_at(0, 2), "01");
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

// The two ways a file is replaced by rename, each made ready up to its rename; the step
// returned does the rename onto the target.
struct Replacer {
    const char* name;
    std::function<std::function<Result<void>()>(const std::filesystem::path&)> ready;
};

const Replacer replacers[] = {
    {"write_file_atomic",
     [](const std::filesystem::path& target) {
         return [target] { return write_file_atomic(target, "new"); };
     }},
    {"FileWriter::place",
     [](const std::filesystem::path& target) {
         auto writer = std::make_shared<platform::FileWriter>(
             platform::FileWriter::create(target.parent_path() / "download.part", false).value());
         EXPECT_TRUE(writer->write("new"));
         return [writer, target] { return writer->place(target); };
     }},
};

// The target opened the way a virus scanner or the search indexer opens a new file: reading,
// sharing reading and writing but not deletion, so no rename may replace it meanwhile.
platform::FileHandle held_as_a_scanner_holds(const std::filesystem::path& target) {
    return platform::FileHandle(::CreateFileW(target.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(Files, ReplacingWaitsOutAMomentaryHolder) {
    for (const auto& replacer : replacers) {
        ScratchFolder scratch;
        auto target = scratch.path() / "launcher.json";
        ASSERT_TRUE(write_file_atomic(target, "old"));
        auto rename = replacer.ready(target);
        auto holder = held_as_a_scanner_holds(target);
        ASSERT_TRUE(holder) << replacer.name;
        // The scanner lets go after 300 ms, while the rename is under way.
        std::thread scanner([&] {
            ::Sleep(300);
            holder.reset();
        });
        auto replaced = rename();
        scanner.join();
        ASSERT_TRUE(replaced) << replacer.name << ": " << replaced.error();
        EXPECT_EQ(read_file(target), "new") << replacer.name;
    }
}

TEST(Files, ReplacingGivesUpOnAHolderThatStays) {
    for (const auto& replacer : replacers) {
        ScratchFolder scratch;
        auto target = scratch.path() / "launcher.json";
        ASSERT_TRUE(write_file_atomic(target, "old"));
        auto rename = replacer.ready(target);
        auto holder = held_as_a_scanner_holds(target);
        ASSERT_TRUE(holder) << replacer.name;
        auto replaced = rename();
        ASSERT_FALSE(replaced) << replacer.name;
        // The text for the refusal, as before any waiting.
        EXPECT_TRUE(replaced.error() == platform::file_error_text(ERROR_ACCESS_DENIED) ||
                    replaced.error() == platform::file_error_text(ERROR_SHARING_VIOLATION))
            << replacer.name << ": " << replaced.error();
        holder.reset();
        EXPECT_EQ(read_file(target), "old") << replacer.name;
    }
}

TEST(Files, LongPathsAreListedLookedAtAndDeleted) {
    ScratchFolder scratch;
    auto folder = deep_folder(scratch);
    ASSERT_TRUE(create_folders(folder / "sub"));
    auto file = folder / utf8_path("report ğ.json");
    ASSERT_TRUE(write_file_atomic(file, "12345"));
    ASSERT_GT(file.native().size(), 260u);

    auto listed = list_folder(folder);
    ASSERT_TRUE(listed);
    std::map<std::string, EntryKind> kinds;
    for (const auto& entry : *listed)
        kinds[path_utf8(entry.name)] = entry.kind;
    EXPECT_EQ(kinds, (std::map<std::string, EntryKind>{{"report ğ.json", EntryKind::file},
                                                       {"sub", EntryKind::folder}}));
    EXPECT_EQ(entry_kind(file), EntryKind::file);
    EXPECT_EQ(fh::file_size(file), 5u);
    auto written = last_write_seconds(file);
    ASSERT_TRUE(written);
    EXPECT_GT(*written, 1'700'000'000u);

    EXPECT_TRUE(remove_file(file));
    EXPECT_FALSE(remove_file(file));
    EXPECT_EQ(entry_kind(file), std::nullopt);
    EXPECT_EQ(list_folder(folder)->size(), 1u);
    EXPECT_EQ(list_folder(folder / "missing"), std::nullopt);
}

// The game starter beside the launcher is told from the launcher itself by the file, not by
// its name: another letter case and a hard link of another name are the same file, a copy
// is not, and a name that is not there is no file at all.
TEST(Files, SameFileByIdentity) {
    ScratchFolder scratch;
    auto launcher = scratch.path() / "fernhaulers-launcher.exe";
    windows_test::copy(windows_test::helper("fernhaulers-cli.exe"), launcher);
    auto linked = scratch.path() / "Fernhaulers.exe";
    ASSERT_TRUE(::CreateHardLinkW(linked.c_str(), launcher.c_str(), nullptr));
    auto copied = scratch.path() / "copy.exe";
    windows_test::copy(launcher, copied);
    EXPECT_TRUE(same_file(launcher, linked));
    EXPECT_TRUE(same_file(linked, scratch.path() / "FERNHAULERS-LAUNCHER.EXE"));
    EXPECT_TRUE(same_file(scratch.path(), scratch.path() / "."));
    EXPECT_FALSE(same_file(launcher, copied));
    EXPECT_FALSE(same_file(launcher, scratch.path() / "missing.exe"));
    EXPECT_FALSE(same_file(scratch.path() / "missing.exe", scratch.path() / "missing.exe"));
}

}  // namespace
}  // namespace fh
