#include "shell/win32/start_note.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/windows/utf16.h"

namespace fh::shell::win32 {

void follow_start_note() {
    auto note = platform::env("FERNHAULERS_START_NOTE");
    if (!note || note->empty()) return;
    std::wstring path = platform::to_utf16(*note);
    bool restart = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    auto self = platform::executable_path();
    if (FILE* file = _wfopen(path.c_str(), L"ab")) {
        std::fprintf(file, "started %s\n", self ? platform::to_utf8(self->native()).c_str() : "?");
        std::fclose(file);
    }
    if (restart) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

}  // namespace fh::shell::win32
