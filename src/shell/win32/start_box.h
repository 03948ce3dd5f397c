#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace fh::shell::win32 {

enum class BoxLanguage { english, turkish };

// The language of a box shown before the page can be: the one the player chose in the
// settings the page saved, else the system's, as the page picks its first language.
BoxLanguage box_language(const std::optional<std::string>& settings, LANGID system_language);

// What the box says when the launcher cannot start for want of a usable WebView2 Runtime:
// one line to the player, how to get it with a link (the markup of a task dialog's links),
// and the labels of the technical details.
struct RuntimeBoxTexts {
    std::wstring instruction;
    std::wstring content;
    std::wstring show_details;
    std::wstring hide_details;
};
RuntimeBoxTexts runtime_box_texts(BoxLanguage language);

// Where players get the runtime.
inline constexpr const wchar_t* runtime_download_url =
    L"https://developer.microsoft.com/microsoft-edge/webview2/";

// Shows that box over nothing, with `reason` as its details, until the player closes it.
void show_runtime_box(const std::string& reason, BoxLanguage language);

}  // namespace fh::shell::win32
