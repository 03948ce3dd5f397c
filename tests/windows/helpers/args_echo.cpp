// A stand-in game starter. Writes each argument after the program name on a line of its own,
// as hexadecimal UTF-8 (so any character survives), then a line "stdin " and the hexadecimal
// bytes it read from standard input. Options by the first argument:
//   exit:N        ends with exit code N
//   flood:N       writes N bytes of output first
//   grandchild    starts a copy of itself that inherits the output and waits forever
//   verdict:TEXT  writes TEXT as its last line (after the other lines)
// and every argument env:NAME adds a line "env NAME value" (or "env NAME unset").
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

void hex_line(const std::string& prefix, const std::string& bytes) {
    std::string line = prefix;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        line += digits;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string read_input() {
    std::string input;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, nullptr) &&
           n > 0)
        input.append(buffer, n);
    return input;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Bytes as they are: the C runtime's text mode would turn each line feed into two bytes.
    _setmode(_fileno(stdout), _O_BINARY);
    std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"sleep") {
        ::Sleep(INFINITE);
        return 0;
    }
    if (mode.starts_with(L"flood:")) {
        std::string chunk(4096, 'x');
        for (long left = std::wcstol(mode.c_str() + 6, nullptr, 10); left > 0; left -= 4096)
            std::fwrite(chunk.data(), 1, left < 4096 ? static_cast<std::size_t>(left) : 4096,
                        stdout);
        std::fputc('\n', stdout);
    }
    if (mode == L"grandchild") {
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring line = L"\"" + std::wstring(self) + L"\" sleep";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                              nullptr, &startup, &info))
            return 4;
        std::printf("grandchild %lu\n", info.dwProcessId);
    }
    for (int i = 1; i < argc; ++i)
        hex_line("arg ", utf8(argv[i]));
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (!arg.starts_with(L"env:")) continue;
        wchar_t value[32768];
        DWORD length = ::GetEnvironmentVariableW(arg.c_str() + 4, value, 32768);
        std::printf("env %s %s\n", utf8(arg.c_str() + 4).c_str(),
                    length == 0 ? "unset" : utf8(value).c_str());
    }
    std::fputs("to standard error\n", stderr);
    hex_line("stdin ", mode == L"grandchild" ? std::string() : read_input());
    if (mode.starts_with(L"verdict:")) std::printf("%s\n", utf8(mode.c_str() + 8).c_str());
    std::fflush(stdout);
    return mode.starts_with(L"exit:") ? static_cast<int>(std::wcstol(mode.c_str() + 5, nullptr, 10))
                                      : 0;
}
