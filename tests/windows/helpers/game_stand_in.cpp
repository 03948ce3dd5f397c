// A stand-in eurotrucks2.exe: loads the DLL named on its command line (if any) from its own
// folder, says "ready" on standard output and runs until its standard input ends.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && ::LoadLibraryW(argv[1]) == nullptr) return 3;
    std::fputs("ready\n", stdout);  // the reader drops the carriage return text mode adds
    std::fflush(stdout);
    char buffer[64];
    DWORD n = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, nullptr) &&
           n > 0) {
    }
    return 0;
}
