#include "platform/platform.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/windows/handles.h"
#include "platform/windows/utf16.h"
#include "windows_support.h"

namespace fh {
namespace {

// Sets (or with nullptr unsets) a variable for one test and puts the old value back.
class ScopedVariable {
  public:
    // Only the pointer to the name is kept, so the name must outlive the object; the callers pass
    // literals. A variable holds at most 32767 characters, so the buffer fits any value with its
    // terminator.
    ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
        wchar_t old[32768];
        DWORD length = ::GetEnvironmentVariableW(name, old, 32768);
        // A length of 0 can mean an empty variable or none at all, and the error code tells them
        // apart. Without that, an unset variable would come back as an empty one.
        if (length > 0 || ::GetLastError() != ERROR_ENVVAR_NOT_FOUND)
            old_ = std::wstring(old, length);
        ::SetEnvironmentVariableW(name, value);
    }
    // Passing nullptr removes the variable, which is how one that was unset before is restored.
    ~ScopedVariable() { ::SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }

  private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

TEST(SystemErrorText, IsTheSystemsMessageThenTheCode) {
    for (int code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER}) {
        auto text = platform::system_error_text(code);
        auto suffix = " (os error " + std::to_string(code) + ")";
        ASSERT_TRUE(text.ends_with(suffix)) << text;
        auto message = text.substr(0, text.size() - suffix.size());
        EXPECT_FALSE(message.empty());
        // The system's text ends in a line break, which is dropped with trailing spaces.
        EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(message.back(), ' ') << text;
        wchar_t expected[512];
        DWORD length =
            ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             static_cast<DWORD>(code), 0, expected, 512, nullptr);
        ASSERT_GT(length, 0u);
        // The message was trimmed, so it is compared as the beginning of the system's own text. An
        // empty message would pass this too, which is why emptiness is checked above.
        EXPECT_TRUE(platform::to_utf8({expected, length}).starts_with(message)) << text;
    }
}

TEST(SystemErrorText, CodeWithoutMessageStillNamesTheCode) {
    // 0x20001234 is 536875572 in decimal. Windows keeps codes with bit 29 set for applications, so
    // the system has no message for it.
    EXPECT_EQ(platform::system_error_text(0x20001234), "Unknown error (os error 536875572)");
}

TEST(Environment, ReadsTextAsUtf8AndTellsUnsetFromEmpty) {
    {
        // The inner block ends the variable's life, so the check after it sees the variable unset
        // again.
        ScopedVariable name(L"FH_TEST_VALUE", L"\u00c7a\u011fr\u0131 \u00d6zt\u00fcrk");
        EXPECT_EQ(platform::env("FH_TEST_VALUE"), "Çağrı Öztürk");
    }
    EXPECT_EQ(platform::env("FH_TEST_VALUE"), std::nullopt);
    ScopedVariable empty(L"FH_TEST_VALUE", L"");
    EXPECT_EQ(platform::env("FH_TEST_VALUE"), "");
}

TEST(Environment, LongValueIsReadWhole) {
    // Each of the 5000 characters takes two bytes in UTF-8, so the whole value is 10000 bytes and
    // a cut at either stage would show.
    std::wstring value(5000, L'\u011f');
    ScopedVariable name(L"FH_TEST_VALUE", value.c_str());
    EXPECT_EQ(platform::env("FH_TEST_VALUE"), platform::to_utf8(value));
}

TEST(Environment, LocalAppDataNamesTheFolderOrNothing) {
    {
        // Unset, empty and malformed values all count as no folder, so callers have just one case
        // to handle.
        ScopedVariable unset(L"LOCALAPPDATA", nullptr);
        EXPECT_EQ(platform::local_app_data(), std::nullopt);
    }
    {
        ScopedVariable empty(L"LOCALAPPDATA", L"");
        EXPECT_EQ(platform::local_app_data(), std::nullopt);
    }
    {
        // A lone surrogate is not text.
        ScopedVariable broken(L"LOCALAPPDATA", L"C:\\Users\\a\xD800");
        EXPECT_EQ(platform::local_app_data(), std::nullopt);
    }
    ScopedVariable set(L"LOCALAPPDATA",
                       L"C:\\Users\\\u00c7a\u011fr\u0131 \u00d6zt\u00fcrk\\AppData\\Local");
    auto folder = platform::local_app_data();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->native(),
              L"C:\\Users\\\u00c7a\u011fr\u0131 \u00d6zt\u00fcrk\\AppData\\Local");
}

TEST(Environment, ProfileAndUserNameComeFromTheirVariables) {
    ScopedVariable profile(L"USERPROFILE", L"C:\\Users\\\u00c7a\u011fr\u0131");
    ScopedVariable user(L"USERNAME", L"\u00c7a\u011fr\u0131");
    EXPECT_EQ(platform::user_profile(), "C:\\Users\\Çağrı");
    EXPECT_EQ(platform::user_name(), "Çağrı");
}

TEST(TempFolder, IsTheSystemsAndExists) {
    // Windows looks at TMP before TEMP, so TMP has to be out of the way for the scratch folder to
    // be chosen.
    ScopedVariable tmp(L"TMP", nullptr);
    windows_test::ScratchFolder scratch;
    ScopedVariable temp(L"TEMP", scratch.path().c_str());
    EXPECT_EQ(platform::temp_folder(), scratch.path());
}

TEST(ExecutablePath, IsThisProgram) {
    auto path = platform::executable_path();
    ASSERT_TRUE(path) << path.error();
    // Tied to the name the test program is built under; renaming it means changing this line too.
    EXPECT_EQ(path->filename(), "windows_tests.exe");
    EXPECT_TRUE(std::filesystem::is_regular_file(*path));
}

// Reads the autostart entry directly from the registry, as its type and raw data, or nothing if
// the key or the value is missing.
std::optional<std::pair<DWORD, std::wstring>> run_value() {
    platform::RegistryKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                        KEY_READ, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0, size = 0;
    if (::RegQueryValueExW(key.get(), L"Fernhaulers", nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The size is in bytes and a wchar_t is two of them here. For "D:\Fernhaulers.exe" with its
    // quotes, 42 bytes give 21 units: 20 characters and the terminating NUL, which stays in the
    // string.
    std::wstring data(size / sizeof(wchar_t), L'\0');
    ::RegQueryValueExW(key.get(), L"Fernhaulers", nullptr, &type,
                       reinterpret_cast<BYTE*>(data.data()), &size);
    return std::pair{type, data};
}

TEST(Autostart, RunValueHoldsTheQuotedPathAndGoesAway) {
    // The spaces in this path are why the quotes matter: the entry is a command line, and without
    // them the program's name could be taken to end at the first space.
    auto launcher = utf8_path("C:\\Program Files\\Çağrı Öztürk (x86)\\Fernhaulers.exe");
    ASSERT_TRUE(platform::set_autostart(launcher));
    auto value = run_value();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->first, static_cast<DWORD>(REG_SZ));
    // The stored size counts the terminating NUL.
    EXPECT_EQ(value->second,
              std::wstring(L"\"C:\\Program Files\\\u00c7a\u011fr\u0131 \u00d6zt\u00fcrk (x86)\\"
                           L"Fernhaulers.exe\"") +
                  L'\0');

    // A later save points it at the launcher's new place.
    ASSERT_TRUE(platform::set_autostart(utf8_path("D:\\Fernhaulers.exe")));
    // The value keeps its name, so the new path replaces the old one instead of adding a second
    // entry.
    EXPECT_EQ(run_value()->second, std::wstring(L"\"D:\\Fernhaulers.exe\"") + L'\0');

    platform::clear_autostart();
    EXPECT_EQ(run_value(), std::nullopt);
    // Clearing again, with no value left, is quietly nothing.
    platform::clear_autostart();
    EXPECT_EQ(run_value(), std::nullopt);
}

// The command-line tool saving with autostart names the launcher, never itself: at log-in it
// would start with no command and end. The launcher beside the tool comes first, then the one
// the installer noted.
TEST(Autostart, FromTheCommandLineToolTheRunValueNamesTheLauncher) {
    windows_test::ScratchFolder scratch;
    ScopedVariable data(L"LOCALAPPDATA", scratch.path().c_str());
    auto tools = scratch.path() / utf8_path("Fern & Co tools");
    auto installed = scratch.path() / utf8_path("Programs ğ");
    ASSERT_TRUE(create_folders(tools));
    ASSERT_TRUE(create_folders(installed));
    windows_test::copy(windows_test::helper("fernhaulers-cli.exe"), tools / "fernhaulers-cli.exe");
    const wchar_t* uninstall =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fernhaulers";
    auto save = [&] {
        auto run = platform::run_child(tools / "fernhaulers-cli.exe",
                                       {"save_settings", R"({"json":"{}","autostart":true})"}, "");
        EXPECT_TRUE(run) << run.error();
        return run ? run->output : std::string();
    };
    auto quoted = [](const std::filesystem::path& program) {
        return L"\"" + program.native() + L"\"" + L'\0';
    };
    platform::clear_autostart();
    ::RegDeleteKeyW(HKEY_CURRENT_USER, uninstall);

    // Neither beside it nor installed: the save fails and no value names the tool.
    auto alone = save();
    EXPECT_TRUE(alone.starts_with("err \"The launcher was not found at ")) << alone;
    EXPECT_EQ(run_value(), std::nullopt);

    // Installed, as the installer notes it.
    windows_test::copy(windows_test::helper("fernhaulers-cli.exe"),
                       installed / "fernhaulers-launcher.exe");
    platform::RegistryKey key;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, uninstall, 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    const auto& folder = installed.native();
    ASSERT_EQ(::RegSetValueExW(key.get(), L"InstallLocation", 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(folder.c_str()),
                               static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    EXPECT_EQ(save(), "ok null\r\n");
    EXPECT_EQ(run_value()->second, quoted(installed / "fernhaulers-launcher.exe"));

    // Beside the tool it is taken first.
    windows_test::copy(windows_test::helper("fernhaulers-cli.exe"),
                       tools / "fernhaulers-launcher.exe");
    EXPECT_EQ(save(), "ok null\r\n");
    EXPECT_EQ(run_value()->second, quoted(tools / "fernhaulers-launcher.exe"));

    platform::clear_autostart();
    key = platform::RegistryKey();
    ::RegDeleteKeyW(HKEY_CURRENT_USER, uninstall);
}

std::filesystem::path windows_folder() {
    wchar_t folder[MAX_PATH];
    UINT length = ::GetSystemWindowsDirectoryW(folder, MAX_PATH);
    return std::filesystem::path(std::wstring(folder, length));
}

TEST(OpenFolder, StartsTheWindowsFoldersFileBrowserWithTheQuotedFolder) {
    windows_test::ScratchFolder scratch;
    auto record = scratch.path() / "record.txt";
    ScopedVariable to(L"FH_RECORD", record.c_str());
    // Where a search by name looks first, an explorer.exe of someone else's: beside the
    // launcher (the stand-in built beside the tests) and in the current folder.
    ASSERT_TRUE(std::filesystem::exists(windows_test::helper("explorer.exe")));
    auto current = scratch.path() / "current";
    std::filesystem::create_directories(current);
    windows_test::copy(windows_test::helper("fh-win-record.exe"), current / "explorer.exe");
    auto was = std::filesystem::current_path();
    std::filesystem::current_path(current);
    auto explorer = windows_folder() / "explorer.exe";
    windows_test::SystemProgramStandIn system(explorer, windows_test::helper("fh-win-record.exe"));

    auto folder = scratch.path() / utf8_path("logs & more");
    auto opened = platform::open_folder(folder);
    std::filesystem::current_path(was);
    ASSERT_TRUE(opened) << opened.error();
    ASSERT_TRUE(windows_test::eventually([&] { return !windows_test::read_all(record).empty(); }));
    auto line = windows_test::read_all(record);
    auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    EXPECT_EQ(std::filesystem::path(platform::to_utf16(line.substr(0, tab))), explorer) << line;
    EXPECT_EQ(line.substr(tab + 1), "\"" + explorer.string() + "\" \"" + folder.string() + "\"\n");
}

TEST(OpenFolder, MissingProgramFailsWithTheSystemErrorText) {
    auto started = platform::start_detached("fh-no-such-program.exe", {});
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), platform::system_error_text(ERROR_FILE_NOT_FOUND));
}

// Under Wine the URL goes on to xdg-open, which the test's PATH puts a stand-in first for; it
// writes what it was given into FH_URL_RECORD, which this names as Wine's drive for / does.
std::filesystem::path url_record() {
    auto record = platform::env("FH_URL_RECORD");
    if (!record) return {};
    std::string windows_record = "Z:" + *record;
    for (auto& c : windows_record)
        if (c == '/') c = '\\';
    return utf8_path(windows_record);
}

TEST(OpenUrl, HandsTheUrlToTheBrowser) {
    auto file = url_record();
    ASSERT_FALSE(file.empty()) << "the test's environment names no record for the browser stand-in";
    std::filesystem::remove(file);
    const std::string url = "https://127.0.0.1:47800/launcher/connect?challenge=ab&device=PC-1";
    ASSERT_TRUE(platform::open_url(url));
    EXPECT_TRUE(windows_test::eventually([&] {
        return windows_test::read_all(file) == url + "\n";
    })) << windows_test::read_all(file);
}

// Records how the thread it is registered on enters and leaves COM.
class InitializeSpy final : public IInitializeSpy {
  public:
    std::vector<std::string> calls;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid != __uuidof(IUnknown) && iid != __uuidof(IInitializeSpy)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = this;
        AddRef();
        return S_OK;
    }
    // Lives on the test's stack, longer than its registration.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    HRESULT STDMETHODCALLTYPE PreInitialize(DWORD flags, DWORD) override {
        calls.push_back((flags & COINIT_MULTITHREADED) ? "enter multi-threaded"
                                                       : "enter single-threaded");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostInitialize(HRESULT result, DWORD, DWORD references) override {
        calls.push_back(
            fmt::format("entered {:#x} {}", static_cast<unsigned long>(result), references));
        return result;
    }
    HRESULT STDMETHODCALLTYPE PreUninitialize(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostUninitialize(DWORD references) override {
        calls.push_back(fmt::format("left {}", references));
        return S_OK;
    }

  private:
    ULONG references_ = 1;
};

// sign_in opens the browser from a thread of the runtime's pool, which never entered COM;
// shell handlers may need a single-threaded apartment, entered for the call and left after.
TEST(OpenUrl, EntersASingleThreadedApartmentForTheCallOnAThreadWithoutCom) {
    auto file = url_record();
    ASSERT_FALSE(file.empty()) << "the test's environment names no record for the browser stand-in";
    std::filesystem::remove(file);
    const std::string url = "https://127.0.0.1:47800/launcher/connect?challenge=cd&device=PC-2";
    InitializeSpy spy;
    Result<void> opened;
    HRESULT afterwards = E_FAIL;
    std::thread pool([&] {
        ULARGE_INTEGER cookie{};
        ASSERT_EQ(::CoRegisterInitializeSpy(&spy, &cookie), S_OK);
        opened = platform::open_url(url);
        ::CoRevokeInitializeSpy(cookie);
        // The thread is left as it was found: without COM, free to enter any apartment.
        afterwards = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(afterwards)) ::CoUninitialize();
    });
    pool.join();
    ASSERT_TRUE(opened) << opened.error();
    // Entered first, left last; what the shell does inside is its own.
    ASSERT_GE(spy.calls.size(), 3u);
    EXPECT_EQ(spy.calls[0], "enter single-threaded");
    EXPECT_EQ(spy.calls[1], "entered 0x0 1");
    EXPECT_EQ(spy.calls.back(), "left 0");
    EXPECT_EQ(afterwards, S_OK);
    EXPECT_TRUE(windows_test::eventually([&] {
        return windows_test::read_all(file) == url + "\n";
    })) << windows_test::read_all(file);
}

// A thread already in the multi-threaded apartment keeps it: the call neither fails nor
// leaves COM on the thread's behalf.
TEST(OpenUrl, OpensFromAThreadAlreadyInTheMultiThreadedApartment) {
    auto file = url_record();
    ASSERT_FALSE(file.empty()) << "the test's environment names no record for the browser stand-in";
    std::filesystem::remove(file);
    const std::string url = "https://127.0.0.1:47800/launcher/connect?challenge=ef&device=PC-3";
    Result<void> opened;
    HRESULT still = E_FAIL;
    std::thread pool([&] {
        ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        opened = platform::open_url(url);
        // Entering again answers S_FALSE: the thread is still in that apartment.
        still = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(still)) ::CoUninitialize();
        ::CoUninitialize();
    });
    pool.join();
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(still, S_FALSE);
    EXPECT_TRUE(windows_test::eventually([&] {
        return windows_test::read_all(file) == url + "\n";
    })) << windows_test::read_all(file);
}

}  // namespace
}  // namespace fh
