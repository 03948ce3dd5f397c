#include "platform/system_proxy.h"

#include <windows.h>
#include <winhttp.h>

#include "platform/windows/handles.h"
#include "platform/windows/utf16.h"

namespace fh::platform {

namespace {

inline void close_internet(HINTERNET handle) {
    ::WinHttpCloseHandle(handle);
}
using Internet = Owned<HINTERNET, nullptr, close_internet>;

// A text WinHTTP allocated for the caller, freed with the owner.
class GlobalText {
  public:
    explicit GlobalText(LPWSTR text) : text_(text) {}
    ~GlobalText() {
        if (text_ != nullptr) ::GlobalFree(text_);
    }
    GlobalText(const GlobalText&) = delete;
    GlobalText& operator=(const GlobalText&) = delete;
    std::string utf8() const { return text_ != nullptr ? to_utf8(text_) : std::string(); }

  private:
    LPWSTR text_;
};

std::optional<std::string> auto_proxy(const ProxyTarget& target, const ProxySettings& settings) {
    Internet session(::WinHttpOpen(L"FernhaulersLauncher", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                   WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return std::nullopt;
    std::wstring script = to_utf16(settings.auto_config_url);
    std::wstring url = to_utf16(target.url);
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (settings.auto_detect) {
        options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    if (!script.empty()) {
        options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = script.c_str();
    }
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    if (!::WinHttpGetProxyForUrl(session.get(), url.c_str(), &options, &info)) {
        return std::nullopt;
    }
    GlobalText proxy(info.lpszProxy);
    GlobalText bypass(info.lpszProxyBypass);
    if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY) return "";
    return proxy.utf8();
}

}  // namespace

std::optional<std::string> system_proxy(const ProxyTarget& target) {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) return std::nullopt;
    GlobalText script(config.lpszAutoConfigUrl);
    GlobalText proxy(config.lpszProxy);
    GlobalText bypass(config.lpszProxyBypass);
    ProxySettings settings{.auto_detect = config.fAutoDetect != FALSE,
                           .auto_config_url = script.utf8(),
                           .proxy = proxy.utf8(),
                           .bypass = bypass.utf8()};
    return proxy_from_settings(
        target, settings, [&](const ProxyTarget& asked) { return auto_proxy(asked, settings); });
}

// Schannel's curl answers NTLM and Negotiate with the logged-on user's own credentials.
bool proxy_login_as_user() {
    return true;
}

}  // namespace fh::platform
