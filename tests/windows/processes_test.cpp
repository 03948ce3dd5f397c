#include "platform/processes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <thread>

#include "data/game_process.h"
#include "platform/process_exit.h"
#include "windows_support.h"

namespace fh {
namespace {

using windows_test::helper;
using windows_test::ScratchFolder;
using windows_test::TestProcess;

// A game folder's bin\win_x64 with the stand-in game under `name` and the client module.
std::filesystem::path install_game(const ScratchFolder& scratch, const char* name) {
    auto bin = scratch.path() / "bin" / "win_x64";
    std::filesystem::create_directories(bin);
    windows_test::copy(helper("fh-win-game.exe"), bin / name);
    windows_test::copy(helper("fernhaulers_client_x64.dll"), bin / "fernhaulers_client_x64.dll");
    return bin / name;
}

TEST(GameProcess, StatesFollowTheGameAndItsClientModule) {
    EXPECT_EQ(game_state(), "none");
    ScratchFolder scratch;
    auto game = install_game(scratch, "eurotrucks2.exe");
    {
        TestProcess plain(game, L"");
        ASSERT_EQ(plain.read_line(), "ready");
        EXPECT_EQ(find_game_process(), plain.pid());
        EXPECT_EQ(game_state(), "ets2");
    }
    {
        TestProcess with_client(game, L"fernhaulers_client_x64.dll");
        ASSERT_EQ(with_client.read_line(), "ready");
        auto modules = platform::process_modules(with_client.pid());
        ASSERT_TRUE(modules);
        EXPECT_NE(std::find(modules->begin(), modules->end(), "fernhaulers_client_x64.dll"),
                  modules->end());
        EXPECT_NE(std::find_if(modules->begin(), modules->end(),
                               [](const std::string& m) { return m == "eurotrucks2.exe"; }),
                  modules->end());
        EXPECT_EQ(game_state(), "fernhaulers");
    }
    EXPECT_EQ(game_state(), "none");
}

TEST(GameProcess, NameMatchesWholeAndIgnoringAsciiCase) {
    ScratchFolder scratch;
    auto upper = install_game(scratch, "EuroTrucks2.EXE");
    auto longer = install_game(scratch, "eurotrucks2.exe.bak.exe");
    TestProcess other(longer, L"");
    ASSERT_EQ(other.read_line(), "ready");
    EXPECT_EQ(platform::find_process("eurotrucks2.exe"), std::nullopt);
    TestProcess game(upper, L"");
    ASSERT_EQ(game.read_line(), "ready");
    EXPECT_EQ(platform::find_process("eurotrucks2.exe"), game.pid());
}

TEST(ProcessAlive, RunningUntilItEnds) {
    EXPECT_FALSE(platform::process_alive(0));
    ScratchFolder scratch;
    TestProcess game(install_game(scratch, "eurotrucks2.exe"), L"");
    ASSERT_EQ(game.read_line(), "ready");
    EXPECT_TRUE(platform::process_alive(game.pid()));
    EXPECT_TRUE(platform::process_alive(::GetCurrentProcessId()));
    game.close_input();
    ::WaitForSingleObject(game.handle(), INFINITE);
    // Its handle is still held here, so the id still names this ended process.
    EXPECT_FALSE(platform::process_alive(game.pid()));
}

TEST(ProcessAlive, EndedWithTheStillActiveCodeIsNotAlive) {
    TestProcess ended(helper("fh-win-args.exe"), L"exit:259");
    ended.close_input();
    ::WaitForSingleObject(ended.handle(), INFINITE);
    DWORD code = 0;
    ASSERT_TRUE(::GetExitCodeProcess(ended.handle(), &code));
    ASSERT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_FALSE(platform::process_alive(ended.pid()));
}

TEST(WaitForExit, ReturnsOnceTheProcessHasEnded) {
    ScratchFolder scratch;
    TestProcess game(install_game(scratch, "eurotrucks2.exe"), L"");
    ASSERT_EQ(game.read_line(), "ready");
    bool waited = false;
    DWORD state_after = WAIT_TIMEOUT;
    std::thread watch([&] {
        waited = platform::wait_for_exit(game.pid());
        state_after = ::WaitForSingleObject(game.handle(), 0);
    });
    ::Sleep(200);
    game.close_input();
    watch.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(state_after, static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST(WaitForExit, UnknownProcessIsFalseAtOnce) {
    EXPECT_FALSE(platform::wait_for_exit(0));
    // Process ids are multiples of four; this one is never handed out.
    EXPECT_FALSE(platform::wait_for_exit(0xFFFFFFF1u));
}

}  // namespace
}  // namespace fh
