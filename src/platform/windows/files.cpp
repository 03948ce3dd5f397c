#include "platform/files.h"

#include <fmt/format.h>
#include <fmt/xchar.h>
#include <windows.h>
// After windows.h, whose types it uses:
#include <sddl.h>

#include <atomic>
#include <memory>
#include <optional>
#include <tuple>

#include "platform/platform.h"
#include "platform/windows/error_text.h"
#include "platform/windows/file_io.h"
#include "platform/windows/handles.h"

namespace fh {

namespace {

using platform::FileHandle;

std::unexpected<std::string> os_failure(DWORD code = ::GetLastError()) {
    return fail(platform::file_error_text(static_cast<int>(code)));
}

struct LocalRelease {
    void operator()(void* memory) const { ::LocalFree(memory); }
};

// A name beside the target that no other writer (thread or process) picks at the same time.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
    // The counter tells threads of one process apart and the process id tells processes apart; the
    // clock's low 24 bits help against files left by an earlier process with the same id.
    static std::atomic<unsigned> counter{0};
    return path.parent_path() / fmt::format(L".{}.{:x}-{:x}-{:x}", path.filename().native(),
                                            ::GetCurrentProcessId(), counter.fetch_add(1),
                                            ::GetTickCount64() & 0xFFFFFF);
}

// The file's volume and index, which no other file on any volume shares while it exists.
std::optional<std::tuple<DWORD, DWORD, DWORD>> file_identity(const std::filesystem::path& path) {
    // Reading attributes needs no access the file's owner could deny, and every kind of
    // sharing lets a running program's own file be opened; the flag lets folders open too.
    FileHandle file(::CreateFileW(platform::win32_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !::GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return std::tuple{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

ReadResult<std::string> read_file(const std::filesystem::path& path, ReadOptions options) {
    auto opened = platform::open_for_reading(path, options.links);
    if (!opened) return unreadable(opened.error());
    if (opened->size > options.max_bytes) return too_large(options.max_bytes);
    // The size is only where to start: a file may grow meanwhile.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(opened->size));
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(opened->file.get(), buffer, sizeof buffer, &n, nullptr))
            return unreadable(platform::file_error_text(static_cast<int>(::GetLastError())));
        if (n == 0) return bytes;
        if (n > options.max_bytes - bytes.size()) return too_large(options.max_bytes);
        bytes.append(buffer, n);
    }
}

Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                               FileAccess access) {
    // A usual file takes the folder's inherited permissions. An owner-only one gets a list of
    // its own, closed to inheritance, that lets in its owner alone; the rename keeps it.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (access == FileAccess::owner_only &&
        !::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1,
                                                                &descriptor, nullptr))
        return os_failure();
    std::unique_ptr<void, LocalRelease> owned_descriptor(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    FileHandle file;
    std::filesystem::path temporary;
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        temporary = temporary_beside(path);
        file = FileHandle(::CreateFileW(platform::win32_path(temporary).c_str(), GENERIC_WRITE, 0,
                                        descriptor ? &attributes : nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file && ::GetLastError() != ERROR_FILE_EXISTS) return os_failure();
    }
    if (!file) return os_failure(ERROR_FILE_EXISTS);
    auto abandon = [&](DWORD code) {
        file.reset();
        ::DeleteFileW(platform::win32_path(temporary).c_str());
        return os_failure(code);
    };
    if (auto written = platform::write_all(file.get(), bytes); !written) {
        file.reset();
        ::DeleteFileW(platform::win32_path(temporary).c_str());
        return written;
    }
    if (!::FlushFileBuffers(file.get())) return abandon(::GetLastError());
    if (!::CloseHandle(file.release())) return abandon(::GetLastError());
    auto from = platform::win32_path(temporary);
    auto to = platform::win32_path(path);
    if (DWORD error = platform::rename_patiently([&] {
            return ::MoveFileExW(from.c_str(), to.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        });
        error != ERROR_SUCCESS)
        return abandon(error);
    return {};
}

Result<void> append_file(const std::filesystem::path& path, std::string_view bytes) {
    // Appending only: every write lands at the end, whoever else appends meanwhile. A link is
    // opened itself, not where it points, and then refused.
    FileHandle file(
        ::CreateFileW(platform::win32_path(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return os_failure();
    // As with reading, only a file on disk is written: not a device such as CON or NUL.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return fail(not_regular_text);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info)) return os_failure();
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return fail(not_regular_text);
    if (bytes.size() > MAXDWORD) return os_failure(ERROR_INVALID_PARAMETER);
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        return os_failure();
    // A write cut short found no more room on the disk.
    if (written != bytes.size()) return os_failure(ERROR_DISK_FULL);
    return {};
}

bool is_link(const std::filesystem::path& path) {
    // The attributes of the name itself: GetFileAttributesW does not follow a reparse point.
    DWORD attributes = ::GetFileAttributesW(platform::win32_path(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    auto first = file_identity(a);
    return first && first == file_identity(b);
}

// Works from the leaf up: for C:\a\b it first makes sure of C:\a, then creates b. A file standing
// where the folder should be is an error.
Result<void> create_folders(const std::filesystem::path& folder) {
    DWORD attributes = ::GetFileAttributesW(platform::win32_path(folder).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {};
        return os_failure(ERROR_ALREADY_EXISTS);
    }
    auto parent = folder.parent_path();
    if (!parent.empty() && parent != folder && folder.has_relative_path()) {
        if (auto made = create_folders(parent); !made) return made;
    }
    // Another thread or process may have created the folder since the check above, so that outcome
    // counts as success.
    if (!::CreateDirectoryW(platform::win32_path(folder).c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS)
        return os_failure();
    return {};
}

namespace {

EntryKind kind_of(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::folder;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryKind::other;
    return EntryKind::file;
}

std::optional<WIN32_FILE_ATTRIBUTE_DATA> attributes_of(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(platform::win32_path(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return data;
}

struct SearchClose {
    void operator()(HANDLE search) const { ::FindClose(search); }
};

}  // namespace

std::optional<std::vector<FolderEntry>> list_folder(const std::filesystem::path& folder) {
    // The pattern is two characters longer than the folder: the extended form is taken for it.
    auto pattern = platform::win32_path(folder / L"*");
    WIN32_FIND_DATAW found{};
    HANDLE first = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                      FindExSearchNameMatch, nullptr, 0);
    if (first == INVALID_HANDLE_VALUE) return std::nullopt;
    std::unique_ptr<void, SearchClose> search(first);
    std::vector<FolderEntry> listed;
    do {
        std::wstring_view name(found.cFileName);
        if (name == L"." || name == L"..") continue;
        listed.push_back({std::filesystem::path(name), kind_of(found.dwFileAttributes)});
    } while (::FindNextFileW(search.get(), &found));
    return listed;
}

bool remove_file(const std::filesystem::path& file) {
    auto name = platform::win32_path(file);
    if (::DeleteFileW(name.c_str())) return true;
    // A link to a folder is deleted as a folder.
    return is_link(file) && ::RemoveDirectoryW(name.c_str());
}

std::optional<EntryKind> entry_kind(const std::filesystem::path& path) {
    auto data = attributes_of(path);
    if (!data) return std::nullopt;
    return kind_of(data->dwFileAttributes);
}

std::optional<std::uint64_t> file_size(const std::filesystem::path& file) {
    auto data = attributes_of(file);
    if (!data) return std::nullopt;
    return static_cast<std::uint64_t>(data->nFileSizeHigh) << 32 | data->nFileSizeLow;
}

std::optional<std::uint64_t> last_write_seconds(const std::filesystem::path& file) {
    auto data = attributes_of(file);
    if (!data) return std::nullopt;
    // FILETIME counts 100 ns steps from 1601; 1970 is 11644473600 seconds later.
    auto ticks = static_cast<std::uint64_t>(data->ftLastWriteTime.dwHighDateTime) << 32 |
                 data->ftLastWriteTime.dwLowDateTime;
    auto seconds = ticks / 10'000'000;
    return seconds < 11'644'473'600ull ? 0 : seconds - 11'644'473'600ull;
}

}  // namespace fh
