#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>

#include "game/starter.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/windows/child_start.h"
#include "platform/windows/handles.h"
#include "platform/windows/utf16.h"
#include "steam/game_starter.h"
#include "windows_support.h"

namespace fh {
namespace {

using windows_test::helper;
using windows_test::ScratchFolder;

std::string hex(std::string_view bytes) {
    std::string text;
    char digits[3];
    // The unsigned type matters: a negative char would be sign-extended and print as "ffffffc3",
    // which the three-byte buffer cuts to "ff". As it is, "Ç" (bytes C3 87) gives "c387".
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        text += digits;
    }
    return text;
}

// What the stand-in starter reports: its arguments and the bytes of its standard input.
std::string echoed(const std::vector<std::string>& args, std::string_view input) {
    std::string text;
    for (const auto& arg : args)
        text += "arg " + hex(arg) + "\n";
    return text + "stdin " + hex(input) + "\n";
}

// The stand-in copied under a folder and name holding spaces and non-ASCII letters.
std::filesystem::path starter_in(const ScratchFolder& scratch) {
    auto folder = scratch.path() / utf8_path("Program Files (x86) & Öztürk");
    std::filesystem::create_directories(folder);
    auto starter = folder / utf8_path("Fernhaulers starter ğ.exe");
    windows_test::copy(helper("fh-win-args.exe"), starter);
    return starter;
}

TEST(QuotedArgument, FollowsTheCRuntimeRules) {
    struct Case {
        std::wstring argument, quoted;
    };
    // Backslashes are doubled only where a quote follows them, be it one in the argument or the
    // closing one. So a\"b turns its one backslash into three (two for itself, one for the quote),
    // and a\\"b turns two into five. A share path ending in a backslash stays bare because nothing
    // in it calls for quotes.
    const Case cases[] = {
        {L"plain", L"plain"},
        {L"", L"\"\""},
        {L"two words", L"\"two words\""},
        {L"tab\there", L"\"tab\there\""},
        {L"line\nbreak", L"\"line\nbreak\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"\"", L"\"\\\"\""},
        {L"C:\\plain\\path", L"C:\\plain\\path"},
        {L"back\\\\slashes", L"back\\\\slashes"},
        {L"C:\\with space\\", L"\"C:\\with space\\\\\""},
        {L"trailing\\\\ x\\\\", L"\"trailing\\\\ x\\\\\\\\\""},
        {L"a\\\"b", L"\"a\\\\\\\"b\""},
        {L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
        {L"\\\\server\\share\\", L"\\\\server\\share\\"},
        {L"\u00c7a\u011fr\u0131 \u00d6zt\u00fcrk", L"\"\u00c7a\u011fr\u0131 \u00d6zt\u00fcrk\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::quoted_argument(c.argument), c.quoted) << platform::to_utf8(c.argument);
}

TEST(RunChild, HostileArgumentsAndInputReachTheProgramUnchanged) {
    ScratchFolder scratch;
    // Each entry would change or vanish under careless quoting: the empty one would disappear,
    // "-nointro  -rdevice dx11" would split in two, and a final backslash would swallow the
    // closing quote. %PATH% has to arrive as typed, not expanded.
    const std::vector<std::string> args = {
        "--server",
        "127.0.0.1:27015",
        "--name",
        "Çağrı \"the\" Öztürk\\",
        "",
        " ",
        "\\",
        "a\\\\\"b",
        "trailing\\\\",
        "C:\\Program Files\\Euro Truck Simulator 2\\bin\\win_x64\\",
        "%PATH%",
        "tab\tand\nline",
        "--options",
        "-nointro  -rdevice dx11"};
    const std::string input = "ticket-ÇĞ\n";
    auto run = platform::run_child(starter_in(scratch), args, input);
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->exit_code, 0);
    // Standard error went nowhere: the stand-in's line there is not in the output.
    EXPECT_EQ(run->output, echoed(args, input));
}

TEST(RunChild, ExitCodeAndALargeOutput) {
    ScratchFolder scratch;
    auto run = platform::run_child(starter_in(scratch), {"exit:3"}, "");
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->exit_code, 3);
    // More than any pipe holds: read to its end while the child runs, so it never stalls, and
    // only the tail is kept, from the line after the flood.
    auto flood = platform::run_child(starter_in(scratch), {"flood:3000000"}, "x\n");
    ASSERT_TRUE(flood) << flood.error();
    EXPECT_EQ(flood->exit_code, 0);
    EXPECT_EQ(flood->output, echoed({"flood:3000000"}, "x\n"));
}

TEST(RunChild, ProcessKeepingThePipeOpenDoesNotHoldTheRun) {
    ScratchFolder scratch;
    auto run = platform::run_child(starter_in(scratch), {"grandchild"}, "ticket\n");
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->exit_code, 0);
    std::istringstream lines(run->output);
    std::string word;
    DWORD pid = 0;
    lines >> word >> pid;
    ASSERT_EQ(word, "grandchild") << run->output;
    EXPECT_TRUE(run->output.ends_with(echoed({"grandchild"}, "").substr(0)));
    // SYNCHRONIZE is needed for the waits and PROCESS_TERMINATE to end the process. It would sleep
    // forever otherwise, and Windows doesn't let a running program's file in the scratch folder be
    // deleted.
    platform::Handle grandchild(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    ASSERT_TRUE(grandchild);
    // It is still running, holding the pipe, when the run has already ended.
    EXPECT_EQ(::WaitForSingleObject(grandchild.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ::TerminateProcess(grandchild.get(), 0);
    ::WaitForSingleObject(grandchild.get(), INFINITE);
}

TEST(RunChild, MissingProgramFailsWithTheSystemErrorText) {
    ScratchFolder scratch;
    auto run = platform::run_child(scratch.path() / "missing.exe", {}, "x\n");
    ASSERT_FALSE(run);
    EXPECT_EQ(run.error(), platform::system_error_text(ERROR_FILE_NOT_FOUND));
}

TEST(RunChild, OwnEnvironmentIsNotPassedOn) {
    ::SetEnvironmentVariableW(L"FH_SHARED", L"kept");
    // Two variables set in different ways: both are visible in this process, but the child should
    // see only the one set directly through Windows.
    platform::set_own_environment("FH_OWN_TUNING", "1");
    EXPECT_EQ(platform::env("FH_OWN_TUNING"), "1");
    ScratchFolder scratch;
    auto run = platform::run_child(starter_in(scratch), {"env:FH_OWN_TUNING", "env:FH_SHARED"}, "");
    ASSERT_TRUE(run) << run.error();
    EXPECT_NE(run->output.find("env FH_OWN_TUNING unset\n"), std::string::npos) << run->output;
    EXPECT_NE(run->output.find("env FH_SHARED kept\n"), std::string::npos) << run->output;
}

TEST(StarterVerdicts, ThroughTheRealProcess) {
    struct Case {
        std::string mode;
        Result<void> expected;
    };
    const Case cases[] = {
        {"verdict:ok", {}},
        {"verdict:error: The game files are damaged.", fail("The game files are damaged.")},
        {"verdict:done", fail("The game could not be started.")},
        {"exit:0", fail("The game could not be started.")},
    };
    ScratchFolder scratch;
    auto launch = platform::prepare_game_starter(starter_in(scratch), {});
    ASSERT_TRUE(launch) << launch.error();
    for (const auto& c : cases) {
        auto verdict = run_game_starter(*launch, {c.mode, "--name", "Çağrı \"x\" \\"}, "ticket");
        EXPECT_EQ(verdict, c.expected) << c.mode;
    }
}

}  // namespace
}  // namespace fh
