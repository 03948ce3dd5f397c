// timeout.exe for Wine's cmd, which has none: "timeout /t N /nobreak" waits N seconds.
#include <windows.h>

#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::wstring(argv[i]) == L"/t")
            ::Sleep(static_cast<DWORD>(std::wcstol(argv[i + 1], nullptr, 10)) * 1000);
    }
    return 0;
}
