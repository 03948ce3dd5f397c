#pragma once

namespace fh::shell::win32 {

// A key the web view offers the host before it acts on it: the kind of key event
// (webview2::key_down …), the virtual key and the modifiers held.
struct KeyPress {
    int kind;
    unsigned key;
    bool control = false;
    bool shift = false;
    bool alt = false;
};

enum class KeyAction {
    pass,         // the page and the web view get the key as usual
    swallow,      // a browser's key: nothing happens
    system_menu,  // Alt+Space: the window's system menu
};

// What the launcher does with a key: the browser's own keys (reload, print, find, save,
// caret browsing) do nothing, since a launcher is no browser; text editing and clipboard
// keys stay the page's. Control with Alt is AltGr on many keyboards and types a character.
KeyAction key_action(const KeyPress& press);

}  // namespace fh::shell::win32
