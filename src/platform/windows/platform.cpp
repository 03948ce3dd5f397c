#include "platform/platform.h"

#include <windows.h>
// After windows.h, whose types they use:
#include <fmt/format.h>
#include <objbase.h>
#include <shellapi.h>

#include "platform/windows/child_start.h"
#include "platform/windows/error_text.h"
#include "platform/windows/handles.h"
#include "platform/windows/utf16.h"

namespace fh::platform {

namespace {

constexpr const wchar_t* run_key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* run_value = L"Fernhaulers";

// Tells a variable that is not set (nothing) from one set to an empty value (an empty string). The
// last error is cleared before each call because a length of 0 occurs in both cases.
std::optional<std::wstring> wide_env(const char* name) {
    auto wide_name = to_utf16(name);
    std::wstring value(64, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                 static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::wstring();
        }
        // Too small, the length asked for counts the terminating NUL.
        if (length >= value.size()) {
            // A value of 100 characters asks for 101 in the first round and fits in the second.
            // The loop goes on because the value may grow between calls.
            value.resize(length);
            continue;
        }
        value.resize(length);
        return value;
    }
}

// Text that UTF-8 can carry: no surrogate stands alone.
bool valid_utf16(std::wstring_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate needs a low one right after it: D83D DE00 passes, D83D alone does
            // not.
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Unlike env, an empty value counts as none, and so does text that could not be converted to UTF-8
// later.
std::optional<std::filesystem::path> folder_env(const char* name) {
    auto value = wide_env(name);
    if (!value || value->empty() || !valid_utf16(*value)) return std::nullopt;
    return std::filesystem::path(*value);
}

// COM for one call on a thread of the runtime's pool, which never enters it: the single-threaded
// apartment, which some shell handlers need, left again when the call is done. A thread already
// in the multi-threaded apartment stays in it.
class ComApartment {
  public:
    ComApartment()
        : entered_(SUCCEEDED(
              ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (entered_) ::CoUninitialize();
    }

  private:
    bool entered_;
};

Result<RegistryKey> open_run_key() {
    RegistryKey key;
    // Creates the key if it is absent. Registry functions return their error code directly, so the
    // last error is not consulted.
    LSTATUS rc = ::RegCreateKeyExW(HKEY_CURRENT_USER, run_key, 0, nullptr, 0, KEY_ALL_ACCESS,
                                   nullptr, key.put(), nullptr);
    if (rc != ERROR_SUCCESS) return fail(system_error_text(static_cast<int>(rc)));
    return key;
}

}  // namespace

std::optional<std::string> env(const char* name) {
    auto value = wide_env(name);
    if (!value) return std::nullopt;
    return to_utf8(*value);
}

std::optional<std::filesystem::path> local_app_data() {
    return folder_env("LOCALAPPDATA");
}

// Windows keeps caches under the same local (not roaming) folder as the data.
std::optional<std::filesystem::path> cache_home() {
    return folder_env("LOCALAPPDATA");
}

std::optional<std::string> user_profile() {
    return env("USERPROFILE");
}

std::optional<std::string> user_name() {
    return env("USERNAME");
}

std::string system_error_text(int code) {
    return fmt::format("{} (os error {})", system_message(static_cast<unsigned long>(code)), code);
}

std::filesystem::path temp_folder() {
    // The system never names a longer one; where it names none, the system's own.
    wchar_t buffer[MAX_PATH + 1];
    // On success the length omits the NUL; a greater one means the buffer was too small.
    DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) return std::filesystem::path(L"C:\\Windows\\Temp");
    std::wstring folder(buffer, length);
    if (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    return std::filesystem::path(folder);
}

Result<std::filesystem::path> executable_path() {
    // Long paths need more than MAX_PATH: grow until the name fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return fail(last_error_text());
        // A truncated name fills the buffer and returns its full size, so only a smaller length
        // proves that the name is whole.
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        // Doubling from 260 reaches 33280 after seven rounds; a name that does not fit even then
        // is given up.
        if (buffer.size() >= 32768) return fail(system_error_text(ERROR_INSUFFICIENT_BUFFER));
        buffer.resize(buffer.size() * 2);
    }
}

std::string program_file_name(std::string_view name) {
    return std::string(name) + ".exe";
}

std::optional<std::filesystem::path> launcher_install_folder() {
    // As the installer records it for its uninstaller.
    constexpr const wchar_t* uninstall_key =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fernhaulers";
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        DWORD size = static_cast<DWORD>(folder.size() * sizeof(wchar_t));
        LSTATUS rc = ::RegGetValueW(HKEY_CURRENT_USER, uninstall_key, L"InstallLocation",
                                    RRF_RT_REG_SZ, nullptr, folder.data(), &size);
        if (rc == ERROR_MORE_DATA && folder.size() < 32768) {
            folder.resize(folder.size() * 2);
            continue;
        }
        if (rc != ERROR_SUCCESS || size < 2 * sizeof(wchar_t)) return std::nullopt;
        // The size counts the terminating NUL.
        folder.resize(size / sizeof(wchar_t) - 1);
        return std::filesystem::path(folder);
    }
}

Result<void> set_autostart(const std::filesystem::path& executable) {
    auto key = open_run_key();
    if (!key) return fail(key.error());
    // The quotes keep a path with spaces together as one program name. A path of 20 characters
    // makes 22 here, stored as 23 with the NUL, or 46 bytes.
    std::wstring data = L"\"" + executable.native() + L"\"";
    // The size counts the terminating NUL, which c_str() provides.
    LSTATUS rc = ::RegSetValueExW(key->get(), run_value, 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(data.c_str()),
                                  static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    if (rc != ERROR_SUCCESS) return fail(system_error_text(static_cast<int>(rc)));
    return {};
}

void clear_autostart() {
    // Failures are ignored, including the usual one where no entry exists.
    if (auto key = open_run_key()) ::RegDeleteValueW(key->get(), run_value);
}

Result<void> start_detached(const std::string& program, const std::vector<std::string>& args) {
    STARTUPINFOW startup{};
    // With no application given, a bare name such as explorer.exe is searched for. The returned
    // handles are closed on leaving, which does not end the program.
    auto started = create_process(nullptr, command_line(to_utf16(program), args), 0, startup);
    if (!started) return fail(started.error());
    return {};
}

Result<void> open_folder(const std::filesystem::path& folder) {
    return start_detached(to_utf8(windows_program(L"explorer.exe").native()),
                          {to_utf8(folder.native())});
}

Result<void> open_url(const std::string& url) {
    auto wide = to_utf16(url);
    ComApartment com;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = wide.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&info)) return fail(last_error_text());
    return {};
}

}  // namespace fh::platform
