/*
 * Reads the fixed version numbers from an executable's version resource, giving nothing when it
 * has none.
 */
#include "platform/file_version.h"

#include <windows.h>

#include <vector>

#include "platform/windows/file_io.h"

namespace fh::platform {

std::optional<FileVersion> file_version(const std::filesystem::path& executable) {
    auto name = win32_path(executable);
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeW(name.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> info(size);
    if (!::GetFileVersionInfoW(name.c_str(), 0, size, info.data())) return std::nullopt;
    void* fixed = nullptr;
    UINT length = 0;
    // The root block lies inside `info`, so its numbers are copied out before that buffer goes
    // away.
    if (!::VerQueryValueW(info.data(), L"\\", &fixed, &length) || fixed == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const auto* version = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    return FileVersion{version->dwFileVersionMS, version->dwFileVersionLS};
}

}  // namespace fh::platform
