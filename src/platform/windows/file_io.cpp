#include "platform/windows/file_io.h"

#include <algorithm>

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

Result<FileHandle> open_for_reading(const std::filesystem::path& path) {
    FileHandle file(::CreateFileW(win32_path(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return fail(last_error_text());
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return fail(system_error_text(ERROR_INVALID_FUNCTION));
    return file;
}

Result<void> write_all(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return fail(last_error_text());
        bytes.remove_prefix(written);
    }
    return {};
}

}  // namespace fh::platform
