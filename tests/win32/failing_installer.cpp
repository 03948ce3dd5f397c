// A launcher installer that fails as the real one does when the launcher's file stays held:
// it notes its arguments in a file beside itself (its name and ".ran"), one line a run, and
// exits with code 2.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    wchar_t self[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return 3;
    std::wstring note = std::wstring(self, length) + L".ran";
    FILE* file = _wfopen(note.c_str(), L"ab");
    if (file == nullptr) return 3;
    std::wstring line;
    for (int i = 1; i < argc; ++i)
        line += (i > 1 ? L" " : L"") + std::wstring(argv[i]);
    std::fprintf(file, "%ls\n", line.c_str());
    std::fclose(file);
    return 2;
}
