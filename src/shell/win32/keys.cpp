#include "shell/win32/keys.h"

#include <windows.h>

#include "shell/win32/webview2_com.h"

namespace fh::shell::win32 {

KeyAction key_action(const KeyPress& press) {
    bool down = press.kind == webview2::key_down || press.kind == webview2::system_key_down;
    if (!down) return KeyAction::pass;
    if (press.alt && !press.control && press.key == VK_SPACE) return KeyAction::system_menu;
    if (press.alt) return KeyAction::pass;
    switch (press.key) {
        case VK_F3:  // find next
        case VK_F5:  // reload
        case VK_F7:  // caret browsing
        case VK_BROWSER_REFRESH:
        case VK_BROWSER_SEARCH:
        case VK_BROWSER_BACK:
        case VK_BROWSER_FORWARD:
        case VK_PRINT:
            return KeyAction::swallow;
        default:
            break;
    }
    if (!press.control) return KeyAction::pass;
    switch (press.key) {
        case 'F':  // find
        case 'G':  // find next
        case 'P':  // print
        case 'R':  // reload
        case 'S':  // save the page
            return KeyAction::swallow;
        default:
            return KeyAction::pass;
    }
}

}  // namespace fh::shell::win32
