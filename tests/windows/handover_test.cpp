#include "platform/handover.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <vector>

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/windows/handles.h"
#include "platform/windows/utf16.h"
#include "windows_support.h"

namespace fh {
namespace {

using namespace std::chrono_literals;
using windows_test::helper;
using windows_test::ScratchFolder;

std::filesystem::path system_folder() {
    wchar_t folder[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    return std::filesystem::path(std::wstring(folder, length));
}

// The system folder's timeout.exe, as the line names it: between quotes.
std::string quoted_timeout() {
    return "\"" + platform::to_utf8((system_folder() / "timeout.exe").native()) + "\"";
}

// Wine has no timeout.exe: the stand-in goes where Windows keeps its own (the prefix is the
// test run's own), and a timeout.exe already there is left as it is.
void timeout_in_the_system_folder() {
    auto timeout = system_folder() / "timeout.exe";
    if (!std::filesystem::exists(timeout)) windows_test::copy(helper("timeout.exe"), timeout);
}

TEST(HandoverCommand, PlainPathsGiveTheLineAsItIs) {
    EXPECT_EQ(
        platform::handover_command(
            utf8_path("C:\\Users\\Çağrı Öztürk\\AppData\\Local\\Temp\\Fernhaulers-Setup-2.0.1.exe"),
            utf8_path("C:\\Program Files (x86)\\A&B ^x\\Fernhaulers.exe"), 2s),
        quoted_timeout() +
            " /t 2 /nobreak >nul & \"C:\\Users\\Çağrı Öztürk\\AppData\\Local\\Temp\\"
            "Fernhaulers-Setup-2.0.1.exe\" /S & start \"\" \"C:\\Program Files (x86)\\A&B "
            "^x\\Fernhaulers.exe\"");
}

TEST(HandoverCommand, PercentSignsAreKeptOutOfCmdsExpansion) {
    EXPECT_EQ(platform::handover_command(utf8_path("C:\\Users\\100%Driver\\setup.exe"),
                                         utf8_path("C:\\%APPDATA%x\\Fernhaulers.exe"), 2s),
              quoted_timeout() +
                  " /t 2 /nobreak >nul & \"C:\\Users\\100\"%\"Driver\\setup.exe\" /S & "
                  "start \"\" \"C:\\\"%\"APPDATA\"%\"x\\Fernhaulers.exe\"");
}

// The whole hand-over through cmd: the installer runs with /S, then the launcher starts, both
// from a folder whose name cmd would misread if it were not quoted.
TEST(StartHandover, RunsTheInstallerThenTheLauncher) {
    ScratchFolder scratch;
    auto folder = scratch.path() / utf8_path("Çağrı & Öztürk ^ (x) %PATH% 100% %");
    std::filesystem::create_directories(folder);
    auto installer = folder / "Fernhaulers-Setup-0.1.15.exe";
    auto launcher = folder / utf8_path("Fernhaulers ğ.exe");
    windows_test::copy(helper("fh-win-record.exe"), installer);
    windows_test::copy(helper("fh-win-record.exe"), launcher);
    auto record = scratch.path() / "record.txt";
    ::SetEnvironmentVariableW(L"FH_RECORD", record.c_str());
    timeout_in_the_system_folder();

    ASSERT_TRUE(platform::start_handover(platform::handover_command(installer, launcher, 1s)));
    ASSERT_TRUE(windows_test::eventually([&] {
        auto text = windows_test::read_all(record);
        return std::count(text.begin(), text.end(), '\n') >= 2;
    }));
    auto text = windows_test::read_all(record);
    auto first = text.substr(0, text.find('\n'));
    auto second = text.substr(first.size() + 1);
    EXPECT_EQ(first.substr(0, first.find('\t')), installer.string()) << text;
    // cmd hands on the text up to the "&", the space before it included.
    EXPECT_TRUE(first.ends_with("\" /S ")) << text;
    EXPECT_EQ(second.substr(0, second.find('\t')), launcher.string()) << text;
}

TEST(StartHandover, DoesNotWaitForTheShell) {
    ScratchFolder scratch;
    auto record = scratch.path() / "record.txt";
    ::SetEnvironmentVariableW(L"FH_RECORD", record.c_str());
    auto installer = scratch.path() / "setup.exe";
    windows_test::copy(helper("fh-win-record.exe"), installer);
    timeout_in_the_system_folder();
    // The shell waits 30 seconds first; start_handover is back long before.
    ASSERT_TRUE(platform::start_handover(platform::handover_command(installer, installer, 30s)));
    EXPECT_EQ(windows_test::read_all(record), "");
}

// The lines of a hand-over of record stand-ins, once the restarted launcher has written its
// own: anything else the shell ran before it has written by then too.
std::vector<std::string> handover_record(const ScratchFolder& scratch) {
    auto installer = scratch.path() / "Fernhaulers-Setup-0.1.15.exe";
    auto launcher = scratch.path() / "Fernhaulers.exe";
    windows_test::copy(helper("fh-win-record.exe"), installer);
    windows_test::copy(helper("fh-win-record.exe"), launcher);
    auto record = scratch.path() / "record.txt";
    ::SetEnvironmentVariableW(L"FH_RECORD", record.c_str());
    timeout_in_the_system_folder();
    EXPECT_TRUE(platform::start_handover(platform::handover_command(installer, launcher, 1s)));
    auto launcher_line = launcher.string() + "\t";
    EXPECT_TRUE(windows_test::eventually(
        [&] { return windows_test::read_all(record).find(launcher_line) != std::string::npos; }));
    std::vector<std::string> programs;
    std::istringstream lines(windows_test::read_all(record));
    for (std::string line; std::getline(lines, line);)
        programs.push_back(line.substr(0, line.find('\t')));
    return programs;
}

// cmd looks for a program named without a folder in its current folder first: the launcher's,
// where anyone may have put a timeout.exe.
TEST(StartHandover, RunsNoTimeoutFromTheCurrentFolder) {
    ScratchFolder scratch;
    auto current = scratch.path() / "current";
    std::filesystem::create_directories(current);
    windows_test::copy(helper("fh-win-record.exe"), current / "timeout.exe");
    auto was = std::filesystem::current_path();
    std::filesystem::current_path(current);
    auto programs = handover_record(scratch);
    std::filesystem::current_path(was);
    EXPECT_EQ(programs,
              (std::vector<std::string>{(scratch.path() / "Fernhaulers-Setup-0.1.15.exe").string(),
                                        (scratch.path() / "Fernhaulers.exe").string()}));
}

// A module load order of Wine's for as long as it lives; Windows reads nothing there.
class WineOverride {
  public:
    WineOverride(const wchar_t* module, const wchar_t* order) : module_(module) {
        EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", 0, nullptr,
                                    0, KEY_ALL_ACCESS, nullptr, key_.put(), nullptr),
                  ERROR_SUCCESS);
        std::wstring value(order);
        ::RegSetValueExW(key_.get(), module, 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    ~WineOverride() { ::RegDeleteValueW(key_.get(), module_); }

  private:
    const wchar_t* module_;
    platform::RegistryKey key_;
};

// The system's cmd, and without the user's AutoRun commands (/D): they are for a prompt, not for
// the hand-over.
TEST(StartHandover, StartsTheSystemFoldersCmdWithoutAutoRun) {
    ScratchFolder scratch;
    auto record = scratch.path() / "record.txt";
    ::SetEnvironmentVariableW(L"FH_RECORD", record.c_str());
    auto cmd = system_folder() / "cmd.exe";
    {
        windows_test::SystemProgramStandIn stand_in(cmd, helper("fh-win-record.exe"));
        // Wine runs its own cmd for that name unless its overrides say to load the file there.
        WineOverride native(L"cmd.exe", L"native");
        ASSERT_TRUE(platform::start_handover("start \"\" \"C:\\Fern & Co\\Fernhaulers.exe\""));
        ASSERT_TRUE(
            windows_test::eventually([&] { return !windows_test::read_all(record).empty(); }));
    }
    EXPECT_EQ(windows_test::read_all(record),
              cmd.string() + "\tcmd.exe /D /C \"start \"\" \"C:\\Fern & Co\\Fernhaulers.exe\"\"\n");
}

}  // namespace
}  // namespace fh
