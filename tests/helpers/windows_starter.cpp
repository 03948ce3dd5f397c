// The stand-in site's game starter for Windows, in place of the client package's real one (the
// site serves it with --starter). It checks its command line (a --game must name a file),
// reads the one-time ticket from standard input, starts a copy of itself named eurotrucks2.exe
// as the stand-in game, prints "ok" and exits. The stand-in game (in the temporary folder) runs
// FH_STAND_IN_GAME_SECONDS (default 20, 0 starts none); with FH_STAND_IN_CRASH=1 it leaves a
// memory dump and a report naming it in the crashes folder of the data folder before it ends,
// as the multiplayer client does after a crash.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

int fail(const std::string& text) {
    std::printf("error: %s\n", text.c_str());
    return 1;
}

std::wstring env(const wchar_t* name) {
    wchar_t buffer[32768];
    DWORD size = GetEnvironmentVariableW(name, buffer, 32768);
    return size > 0 && size < 32768 ? std::wstring(buffer, size) : std::wstring();
}

fs::path own_path() {
    wchar_t buffer[32768];
    DWORD size = GetModuleFileNameW(nullptr, buffer, 32768);
    return fs::path(std::wstring(buffer, size));
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_all(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

long long now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The stand-in game: runs its time, then, asked to crash, leaves the evidence and ends.
int game(double seconds, bool crash, const fs::path& crashes, const std::string& version) {
    long long started = now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    if (!crash) return 0;
    auto id = std::to_string(started) + "-" + std::to_string(GetCurrentProcessId());
    auto dump = id + "-game-crash.dmp";
    write_all(crashes / dump, "MDMP stand-in memory dump of process " +
                                  std::to_string(GetCurrentProcessId()) + "\n");
    auto report = crashes / ("report-" + id + ".json");
    write_all(fs::path(report).concat(".part"),
              "{\"kind\":\"game-crash\",\"started\":" + std::to_string(started) + ",\"ended\":" +
                  std::to_string(now()) + ",\"exit_code\":3221225477,\"client_version\":\"" +
                  version + "\",\"log\":\"\",\"game_crash\":\"\",\"game_log\":\"\",\"dump\":\"" +
                  dump + "\"}");
    fs::rename(fs::path(report).concat(".part"), report);
    return 3;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 6 && std::wstring(argv[1]) == L"--stand-in-game") {
        auto version = fs::path(argv[5]).u8string();
        return game(std::stod(argv[2]), std::wstring(argv[3]) == L"1", fs::path(argv[4]),
                    std::string(version.begin(), version.end()));
    }
    bool ticket_stdin = false;
    std::wstring server;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg == L"--ticket-stdin") {
            ticket_stdin = true;
        } else if (arg == L"--server" || arg == L"--name" || arg == L"--handle" ||
                   arg == L"--game" || arg == L"--options") {
            if (i + 1 >= argc) return fail("The game starter got an option without a value.");
            if (arg == L"--server") server = argv[i + 1];
            // The game as this system names it (Z:\… inside a Wine prefix) must be there.
            std::error_code missing;
            if (arg == L"--game" && !fs::is_regular_file(fs::path(argv[i + 1]), missing)) {
                return fail("The game starter got a game that is not there.");
            }
            ++i;
        } else {
            return fail("The game starter does not know an argument.");
        }
    }
    if (server.empty()) return fail("The game starter got no server.");
    std::string ticket;
    if (!ticket_stdin || !std::getline(std::cin, ticket) || ticket.empty()) {
        return fail("The game starter got no ticket.");
    }

    std::wstring seconds = env(L"FH_STAND_IN_GAME_SECONDS");
    if (seconds.empty()) seconds = L"20";
    if (seconds == L"0") {
        std::printf("ok\n");
        return 0;
    }
    auto data = env(L"LOCALAPPDATA");
    if (data.empty()) return fail("The stand-in game has no data folder.");
    auto crashes = fs::path(data) / "Fernhaulers" / "logs" / "crashes";
    std::string version = read_all(own_path().parent_path() / "version.txt");
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r'))
        version.pop_back();
    if (version.empty()) version = "0.0.0";

    // The game is a copy of this program under the game's name, in a folder of its own.
    std::error_code error;
    fs::create_directories(crashes, error);
    auto folder = fs::temp_directory_path(error) /
                  ("fernhaulers-game-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder, error);
    auto game_copy = folder / "eurotrucks2.exe";
    if (!fs::copy_file(own_path(), game_copy, fs::copy_options::overwrite_existing, error)) {
        return fail("The stand-in game could not be prepared.");
    }
    std::wstring crash = env(L"FH_STAND_IN_CRASH") == L"1" ? L"1" : L"0";
    std::wstring line = L"\"" + game_copy.wstring() + L"\" --stand-in-game " + seconds + L" " +
                        crash + L" \"" + crashes.wstring() + L"\" " +
                        std::wstring(version.begin(), version.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Not inheriting the handles: the launcher's pipes end with this program.
    if (!CreateProcessW(game_copy.c_str(), line.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr, nullptr, &startup,
                        &process)) {
        return fail("The stand-in game could not be started.");
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("Started the game on the server.\nok\n");
    return 0;
}
