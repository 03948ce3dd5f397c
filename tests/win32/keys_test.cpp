#include "shell/win32/keys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "shell/win32/webview2_com.h"

using namespace fh::shell::win32;
using fh::webview2::key_down;
using fh::webview2::key_up;
using fh::webview2::system_key_down;

namespace {

struct Case {
    const char* name;
    KeyPress press;
    KeyAction action;
};

const std::vector<Case> cases{
    {"F5 reloads", {key_down, VK_F5}, KeyAction::swallow},
    {"Control+F5 reloads past the cache", {key_down, VK_F5, true}, KeyAction::swallow},
    {"Control+R", {key_down, 'R', true}, KeyAction::swallow},
    {"Control+Shift+R", {key_down, 'R', true, true}, KeyAction::swallow},
    {"Control+P prints", {key_down, 'P', true}, KeyAction::swallow},
    {"Control+F finds", {key_down, 'F', true}, KeyAction::swallow},
    {"F3 finds the next", {key_down, VK_F3}, KeyAction::swallow},
    {"Shift+F3 finds the one before", {key_down, VK_F3, false, true}, KeyAction::swallow},
    {"Control+S saves the page", {key_down, 'S', true}, KeyAction::swallow},
    {"F7 starts caret browsing", {key_down, VK_F7}, KeyAction::swallow},
    {"the keyboard's refresh key", {key_down, VK_BROWSER_REFRESH}, KeyAction::swallow},
    {"Control+C copies", {key_down, 'C', true}, KeyAction::pass},
    {"Control+V pastes", {key_down, 'V', true}, KeyAction::pass},
    {"Control+X cuts", {key_down, 'X', true}, KeyAction::pass},
    {"Control+A selects all", {key_down, 'A', true}, KeyAction::pass},
    {"Control+Z undoes", {key_down, 'Z', true}, KeyAction::pass},
    {"Control+Shift+Z redoes", {key_down, 'Z', true, true}, KeyAction::pass},
    {"a plain letter", {key_down, 'R'}, KeyAction::pass},
    {"AltGr+F types a character", {key_down, 'F', true, false, true}, KeyAction::pass},
    {"AltGr+Q (an @ on Turkish keyboards)", {key_down, 'Q', true, false, true}, KeyAction::pass},
    {"Escape closes the page's dialogs", {key_down, VK_ESCAPE}, KeyAction::pass},
    {"Alt+Space opens the system menu",
     {system_key_down, VK_SPACE, false, false, true},
     KeyAction::system_menu},
    {"AltGr+Space is a character", {system_key_down, VK_SPACE, true, false, true}, KeyAction::pass},
    {"Alt+F4 stays the system's", {system_key_down, VK_F4, false, false, true}, KeyAction::pass},
    {"the release of F5", {key_up, VK_F5}, KeyAction::pass},
};

TEST(KeyAction, Table) {
    for (const auto& c : cases) {
        EXPECT_EQ(key_action(c.press), c.action) << c.name;
    }
}

}  // namespace
