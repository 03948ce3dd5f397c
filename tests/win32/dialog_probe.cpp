// What the installer's test reads of the windows on the screen, since X shows it only pixels:
// each visible dialog and launcher window ("window CLASS TITLE") and each visible control of a
// dialog, one a line: "control ID CLASS STATE ENABLED TEXT", STATE being "checked" or
// "unchecked" for a check box and "-" for anything else, ENABLED "enabled" or "disabled".
// Texts are UTF-8 on one line.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    for (char& c : out) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

std::wstring text_of(HWND window) {
    wchar_t text[1024]{};
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    return text;
}

std::wstring class_of(HWND window) {
    wchar_t name[256]{};
    GetClassNameW(window, name, 256);
    return name;
}

std::string state_of(HWND control, const std::wstring& class_name) {
    if (class_name != L"Button") return "-";
    LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
    if (type != BS_CHECKBOX && type != BS_AUTOCHECKBOX) return "-";
    DWORD_PTR checked = 0;
    SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &checked);
    return checked == BST_CHECKED ? "checked" : "unchecked";
}

BOOL CALLBACK print_control(HWND control, LPARAM) {
    if (!IsWindowVisible(control)) return TRUE;
    std::wstring class_name = class_of(control);
    std::printf("control %d %s %s %s %s\n", GetDlgCtrlID(control), utf8(class_name).c_str(),
                state_of(control, class_name).c_str(),
                IsWindowEnabled(control) ? "enabled" : "disabled", utf8(text_of(control)).c_str());
    return TRUE;
}

BOOL CALLBACK print_window(HWND window, LPARAM) {
    if (!IsWindowVisible(window)) return TRUE;
    std::wstring class_name = class_of(window);
    bool dialog = class_name == L"#32770";
    if (!dialog && class_name != L"FernhaulersMainWindow") return TRUE;
    std::printf("window %s %s\n", utf8(class_name).c_str(), utf8(text_of(window)).c_str());
    if (dialog) EnumChildWindows(window, print_control, 0);
    return TRUE;
}

}  // namespace

int main() {
    EnumWindows(print_window, 0);
    std::fflush(stdout);
    return 0;
}
