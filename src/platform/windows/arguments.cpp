// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "platform/platform.h"
#include "platform/windows/utf16.h"

namespace fh::platform {

std::vector<std::string> program_arguments(int, char**) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (words == nullptr) return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(to_utf8(words[i]));
    LocalFree(words);
    return arguments;
}

}  // namespace fh::platform
