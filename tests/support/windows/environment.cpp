/*
 * Sets or removes an environment variable on Windows from UTF-8 text.
 */
#include "support/environment.h"

#include <stdlib.h>
#include <windows.h>

#include <filesystem>

namespace fh::test {

namespace {

std::wstring wide(const std::string& text) {
    // A path made from char8_t text is read as UTF-8, whatever the code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end())).wstring();
}

}  // namespace

void set_environment(const std::string& name, const std::optional<std::string>& value) {
    // Both the system's block (GetEnvironmentVariableW) and the C runtime's copy (getenv).
    auto key = wide(name);
    // Without a value, null removes the system's entry and an empty string the runtime's.
    if (value) {
        auto text = wide(*value);
        ::SetEnvironmentVariableW(key.c_str(), text.c_str());
        ::_wputenv_s(key.c_str(), text.c_str());
    } else {
        ::SetEnvironmentVariableW(key.c_str(), nullptr);
        ::_wputenv_s(key.c_str(), L"");
    }
}

}  // namespace fh::test
