#include "shell/win32/start_box.h"

#include <shellapi.h>
// After windows.h.
#include <commctrl.h>

#include <nlohmann/json.hpp>

#include "core/json.h"
#include "platform/windows/utf16.h"

namespace fh::shell::win32 {

BoxLanguage box_language(const std::optional<std::string>& settings, LANGID system_language) {
    if (settings) {
        auto read = parse_json<nlohmann::json>(*settings);
        if (read && read->is_object()) {
            auto language = read->find("language");
            if (language != read->end() && *language == "tr") return BoxLanguage::turkish;
            if (language != read->end() && *language == "en") return BoxLanguage::english;
        }
    }
    return PRIMARYLANGID(system_language) == LANG_TURKISH ? BoxLanguage::turkish
                                                          : BoxLanguage::english;
}

RuntimeBoxTexts runtime_box_texts(BoxLanguage language) {
    std::wstring link =
        std::wstring(L"<a href=\"") + runtime_download_url + L"\">Microsoft Edge WebView2</a>";
    if (language == BoxLanguage::turkish) {
        return {L"Fernhaulers'ın çalışması için Microsoft Edge WebView2 Runtime gerekiyor.",
                L"Microsoft'tan ücretsiz indirin: " + link +
                    L" (Evergreen Bootstrapper). Kurduktan sonra Fernhaulers'ı yeniden başlatın.",
                L"Ayrıntıları göster", L"Ayrıntıları gizle"};
    }
    return {L"Fernhaulers needs the Microsoft Edge WebView2 Runtime.",
            L"Get it free from Microsoft: " + link +
                L" (the Evergreen Bootstrapper). Once it is installed, start Fernhaulers again.",
            L"Show details", L"Hide details"};
}

namespace {

HRESULT CALLBACK follow_link(HWND, UINT notification, WPARAM, LPARAM l, LONG_PTR) {
    // The box's only link is the one it was given.
    if (notification == TDN_HYPERLINK_CLICKED &&
        std::wstring_view(reinterpret_cast<LPCWSTR>(l)) == runtime_download_url) {
        ShellExecuteW(nullptr, L"open", runtime_download_url, nullptr, nullptr, SW_SHOWNORMAL);
    }
    return S_OK;
}

}  // namespace

void show_runtime_box(const std::string& reason, BoxLanguage language) {
    RuntimeBoxTexts texts = runtime_box_texts(language);
    std::wstring details = platform::to_utf16(reason);
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.hInstance = GetModuleHandleW(nullptr);
    config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION | TDF_SIZE_TO_CONTENT;
    config.dwCommonButtons = TDCBF_CLOSE_BUTTON;
    config.pszWindowTitle = L"Fernhaulers";
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszMainInstruction = texts.instruction.c_str();
    config.pszContent = texts.content.c_str();
    config.pszExpandedInformation = details.c_str();
    config.pszCollapsedControlText = texts.show_details.c_str();
    config.pszExpandedControlText = texts.hide_details.c_str();
    config.pfCallback = follow_link;
    if (FAILED(TaskDialogIndirect(&config, nullptr, nullptr, nullptr))) {
        // Without the common controls' dialog: the same words in a plain box.
        std::wstring text = texts.instruction + L"\n\n" + runtime_download_url + L"\n\n" + details;
        MessageBoxW(nullptr, text.c_str(), L"Fernhaulers", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    }
}

}  // namespace fh::shell::win32
