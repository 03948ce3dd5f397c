#include "platform/handover.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "core/files.h"
#include "platform/platform.h"
#include "platform/windows/utf16.h"
#include "windows_support.h"

namespace fh {
namespace {

using namespace std::chrono_literals;
using windows_test::helper;
using windows_test::ScratchFolder;

TEST(HandoverCommand, PlainPathsGiveTheLineAsItIs) {
    EXPECT_EQ(
        platform::handover_command(
            utf8_path("C:\\Users\\Çağrı Öztürk\\AppData\\Local\\Temp\\Fernhaulers-Setup-2.0.1.exe"),
            utf8_path("C:\\Program Files (x86)\\A&B ^x\\Fernhaulers.exe"), 2s),
        "timeout /t 2 /nobreak >nul & \"C:\\Users\\Çağrı Öztürk\\AppData\\Local\\Temp\\"
        "Fernhaulers-Setup-2.0.1.exe\" /S & start \"\" \"C:\\Program Files (x86)\\A&B "
        "^x\\Fernhaulers.exe\"");
}

TEST(HandoverCommand, PercentSignsAreKeptOutOfCmdsExpansion) {
    EXPECT_EQ(platform::handover_command(utf8_path("C:\\Users\\100%Driver\\setup.exe"),
                                         utf8_path("C:\\%APPDATA%x\\Fernhaulers.exe"), 2s),
              "timeout /t 2 /nobreak >nul & \"C:\\Users\\100\"%\"Driver\\setup.exe\" /S & "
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
    // Wine's cmd has no timeout.exe: the stand-in beside the tests is found through PATH.
    auto path = platform::env("PATH").value_or("");
    ::SetEnvironmentVariableW(L"PATH", (helper("fh-win-args.exe").parent_path().native() + L";" +
                                        platform::to_utf16(path))
                                           .c_str());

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
    auto path = platform::env("PATH").value_or("");
    ::SetEnvironmentVariableW(L"PATH", (helper("fh-win-args.exe").parent_path().native() + L";" +
                                        platform::to_utf16(path))
                                           .c_str());
    // The shell waits 30 seconds first; start_handover is back long before.
    ASSERT_TRUE(platform::start_handover(platform::handover_command(installer, installer, 30s)));
    EXPECT_EQ(windows_test::read_all(record), "");
}

}  // namespace
}  // namespace fh
