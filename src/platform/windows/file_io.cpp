#include "platform/windows/file_io.h"

#include <algorithm>
#include <chrono>

#include "platform/platform.h"
#include "platform/windows/error_text.h"

namespace fh::platform {

std::wstring win32_path(const std::filesystem::path& path) {
    const std::wstring& name = path.native();
    // CreateDirectoryW stops 12 characters short of MAX_PATH, the others at MAX_PATH.
    if (name.size() < MAX_PATH - 12 || name.starts_with(L"\\\\?\\") || name.starts_with(L"\\\\.\\"))
        return name;
    DWORD size = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0) return name;
    std::wstring full(size, L'\0');
    DWORD length = ::GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return name;
    full.resize(length);
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

Result<OpenedFile> open_for_reading(const std::filesystem::path& path, Links links) {
    // Backup semantics let a folder open too, so that it is refused as not a file below.
    DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;
    if (links == Links::refuse) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    FileHandle file(::CreateFileW(win32_path(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
    if (!file) return fail(file_error_text(static_cast<int>(::GetLastError())));
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return fail(not_regular_text);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info))
        return fail(file_error_text(static_cast<int>(::GetLastError())));
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return fail(not_regular_text);
    if (links == Links::refuse && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return fail(not_regular_text);
    return OpenedFile{std::move(file),
                      static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow};
}

DWORD rename_patiently(const std::function<BOOL()>& rename) {
    using namespace std::chrono_literals;
    const auto give_up = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        if (rename()) return ERROR_SUCCESS;
        DWORD error = ::GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) ||
            std::chrono::steady_clock::now() >= give_up)
            return error;
        ::Sleep(50);
    }
}

Result<void> write_all(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return fail(file_error_text(static_cast<int>(::GetLastError())));
        bytes.remove_prefix(written);
    }
    return {};
}

}  // namespace fh::platform
