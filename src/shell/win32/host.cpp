#include "shell/win32/host.h"

#include <fmt/format.h>
#include <shlwapi.h>

#include <optional>
#include <utility>

#include "core/json.h"
#include "platform/windows/utf16.h"
#include "shell/assets.h"
#include "shell/bridge_script.h"
#include "shell/navigation.h"
#include "shell/win32/keys.h"
#include "shell/win32/transport_script.h"

namespace fh::shell::win32 {

namespace {

using namespace webview2;

// The dark theme's page background, shown until the page paints.
constexpr Color background{255, 14, 14, 15};

// Text the runtime hands out, freed as it asks.
class RuntimeText {
  public:
    ~RuntimeText() { CoTaskMemFree(text_); }
    LPWSTR* put() { return &text_; }
    std::wstring_view view() const {
        return text_ ? std::wstring_view(text_) : std::wstring_view();
    }

  private:
    LPWSTR text_ = nullptr;
};

// Text the runtime asks for, allocated as it frees; an unset one is null, as the SDK's own
// options object answers it.
HRESULT hand_out(const std::optional<std::wstring>& text, LPWSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!text) return S_OK;
    auto bytes = (text->size() + 1) * sizeof(wchar_t);
    *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (*out == nullptr) return E_OUTOFMEMORY;
    std::copy(text->c_str(), text->c_str() + text->size() + 1, *out);
    return S_OK;
}

std::optional<std::wstring> given(LPCWSTR value) {
    if (value == nullptr) return std::nullopt;
    return std::wstring(value);
}

class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions> {
  public:
    EnvironmentOptions(std::optional<std::wstring> arguments, std::wstring version)
        : arguments_(std::move(arguments)), version_(std::move(version)) {}
    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
        return hand_out(arguments_, value);
    }
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
        arguments_ = given(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
        return hand_out(language_, value);
    }
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
        language_ = given(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
        return hand_out(version_, value);
    }
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
        version_ = given(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
        if (allow == nullptr) return E_POINTER;
        *allow = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
        return S_OK;
    }

  private:
    std::optional<std::wstring> arguments_;
    std::optional<std::wstring> language_;
    std::optional<std::wstring> version_;
};

std::string hresult_text(HRESULT result) {
    return fmt::format("the web view could not be created (HRESULT 0x{:08X})",
                       static_cast<unsigned long>(result));
}

// The request path of a URI on the host's own origin, or nothing for any other origin.
std::optional<std::string> own_path(std::wstring_view uri) {
    return shell::own_path(platform::to_utf8(uri), app_origin);
}

std::string text_field(const nlohmann::ordered_json& message, const char* key) {
    auto it = message.find(key);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Host::Host(MainWindow& window, HostOptions options)
    : window_(window), options_(std::move(options)) {}

std::string Host::start(CreateEnvironmentEntry entry, Bridge& bridge,
                        std::function<void(std::string)> failed) {
    bridge_ = &bridge;
    failed_ = std::move(failed);
    entry_ = entry;
    HRESULT result = create_environment();
    if (FAILED(result)) return hresult_text(result);
    return {};
}

HRESULT Host::create_environment() {
    std::optional<std::wstring> arguments;
    if (options_.development && options_.automation) {
        // The browser's debugging server listens on 127.0.0.1 only.
        arguments = L"--remote-debugging-port=" + std::to_wstring(automation_port);
    }
    // The release of the interfaces the host declares, as the SDK names its own.
    Ref<ICoreWebView2EnvironmentOptions> environment_options(
        new EnvironmentOptions(arguments, minimum_runtime_version));
    Ref<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> done(
        new Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                    ICoreWebView2Environment*>(
            [this](HRESULT error, ICoreWebView2Environment* environment) {
                return environment_ready(error, environment);
            }));
    return entry_(true, options_.runtime_kind,
                  options_.user_data_folder.empty() ? nullptr : options_.user_data_folder.c_str(),
                  environment_options.get(), done.get());
}

void Host::process_failed(int kind) {
    if (kind != process_failed_browser_exited && kind != process_failed_render_exited) return;
    if (!recoveries_.take(std::chrono::milliseconds(GetTickCount64()))) {
        fail(fmt::format(
            "the web view's browser processes ended {} times within a minute; restart the "
            "launcher, and if this goes on, repair or reinstall the Microsoft Edge WebView2 "
            "Runtime from https://developer.microsoft.com/microsoft-edge/webview2/",
            recoveries_.recent()));
        return;
    }
    if (kind == process_failed_render_exited) {
        // The page's renderer alone: the web view lives on and loads the page again.
        if (view_) view_->Reload();
        return;
    }
    // The browser took the web view with it. Its profile is one browser's at a time, so a new
    // environment waits until the old processes are gone, where the runtime tells of that.
    if (controller_) controller_->Close();
    view_.reset();
    controller_.reset();
    if (environment_.as<ICoreWebView2Environment5>()) {
        awaiting_exit_ = true;
        return;
    }
    browser_gone();
}

void Host::browser_gone() {
    environment_.reset();
    HRESULT result = create_environment();
    if (FAILED(result)) fail(hresult_text(result));
}

HRESULT Host::environment_ready(HRESULT error, ICoreWebView2Environment* environment) {
    if (FAILED(error) || environment == nullptr) {
        fail(hresult_text(FAILED(error) ? error : E_POINTER));
        return S_OK;
    }
    environment_ = Ref<ICoreWebView2Environment>::share(environment);
    if (auto exits = environment_.as<ICoreWebView2Environment5>()) {
        EventToken token{};
        exits->add_BrowserProcessExited(
            Ref<ICoreWebView2BrowserProcessExitedEventHandler>(
                new Handler<ICoreWebView2BrowserProcessExitedEventHandler,
                            ICoreWebView2Environment*, ICoreWebView2BrowserProcessExitedEventArgs*>(
                    [this](ICoreWebView2Environment*, ICoreWebView2BrowserProcessExitedEventArgs*) {
                        if (std::exchange(awaiting_exit_, false)) {
                            MainWindow::post([this] { browser_gone(); });
                        }
                        return S_OK;
                    }))
                .get(),
            &token);
    }
    Ref<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> done(
        new Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                    ICoreWebView2Controller*>(
            [this](HRESULT result, ICoreWebView2Controller* controller) {
                return controller_ready(result, controller);
            }));
    HRESULT result = environment_->CreateCoreWebView2Controller(window_.hwnd(), done.get());
    if (FAILED(result)) fail(hresult_text(result));
    return S_OK;
}

HRESULT Host::controller_ready(HRESULT error, ICoreWebView2Controller* controller) {
    if (FAILED(error) || controller == nullptr) {
        fail(hresult_text(FAILED(error) ? error : E_POINTER));
        return S_OK;
    }
    controller_ = Ref<ICoreWebView2Controller>::share(controller);
    if (FAILED(controller_->get_CoreWebView2(view_.put())) || !view_) {
        fail(hresult_text(E_NOINTERFACE));
        return S_OK;
    }
    configure();
    return S_OK;
}

void Host::configure() {
    if (auto colored = controller_.as<ICoreWebView2Controller2>()) {
        colored->put_DefaultBackgroundColor(background);
    }
    controller_->put_Bounds(window_.content_bounds());
    window_.place_top_edge();
    if (window_.page_zoom() != 1) controller_->put_ZoomFactor(window_.page_zoom());
    // Minimised or hidden (while the game runs) the page stops drawing, as Microsoft asks of
    // hosts; its script, the bridge and the events go on.
    controller_->put_IsVisible(window_.shown() ? TRUE : FALSE);
    window_.on_shown([this](bool shown) {
        if (controller_) controller_->put_IsVisible(shown ? TRUE : FALSE);
    });
    window_.on_resized([this](RECT bounds) {
        if (controller_) controller_->put_Bounds(bounds);
    });
    // Keys reach the page only while the web view has the focus.
    window_.on_focused([this] {
        if (controller_) controller_->MoveFocus(move_focus_programmatic);
    });
    controller_->MoveFocus(move_focus_programmatic);
    // Popups such as a <select>'s list open where the web view thinks the window is.
    window_.on_moved([this] {
        if (controller_) controller_->NotifyParentWindowPositionChanged();
    });

    EventToken token{};
    Ref<ICoreWebView2Settings> settings;
    if (SUCCEEDED(view_->get_Settings(settings.put())) && settings) {
        settings->put_IsWebMessageEnabled(TRUE);
        settings->put_AreHostObjectsAllowed(FALSE);
        settings->put_IsZoomControlEnabled(FALSE);
        // A player gets neither the browser's menu and status bar nor its developer tools.
        BOOL development = options_.development ? TRUE : FALSE;
        settings->put_AreDefaultContextMenusEnabled(development);
        settings->put_IsStatusBarEnabled(development);
        settings->put_AreDevToolsEnabled(development);
        // A launcher is no browser: no reload, print or find keys, no pinch zoom.
        if (auto keys = settings.as<ICoreWebView2Settings3>()) {
            keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
        }
        if (auto pinch = settings.as<ICoreWebView2Settings5>())
            pinch->put_IsPinchZoomEnabled(FALSE);
    }
    // The same keys on runtimes without that setting, and the keys the setting leaves on;
    // Alt+Space opens the system menu, which the page's focus would otherwise keep away.
    controller_->add_AcceleratorKeyPressed(
        Ref<ICoreWebView2AcceleratorKeyPressedEventHandler>(
            new Handler<ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller*,
                        ICoreWebView2AcceleratorKeyPressedEventArgs*>(
                [this](ICoreWebView2Controller*,
                       ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
                    key_pressed(args);
                    return S_OK;
                }))
            .get(),
        &token);

    // Only the host's own pages, in the window and in any frame.
    Ref<ICoreWebView2NavigationStartingEventHandler> navigation(
        new Handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                    ICoreWebView2NavigationStartingEventArgs*>(
            [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                RuntimeText uri;
                if (FAILED(args->get_Uri(uri.put())) ||
                    !may_show(platform::to_utf8(uri.view()), app_origin)) {
                    args->put_Cancel(TRUE);
                }
                return S_OK;
            }));
    view_->add_NavigationStarting(navigation.get(), &token);
    view_->add_FrameNavigationStarting(navigation.get(), &token);
    view_->add_NewWindowRequested(
        Ref<ICoreWebView2NewWindowRequestedEventHandler>(
            new Handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                        ICoreWebView2NewWindowRequestedEventArgs*>(
                [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                    // Handled with no window of the host's: nothing opens.
                    args->put_Handled(TRUE);
                    return S_OK;
                }))
            .get(),
        &token);
    std::wstring filter = platform::to_utf16(std::string(app_origin) + "/*");
    view_->AddWebResourceRequestedFilter(filter.c_str(), resource_context_all);
    view_->add_WebResourceRequested(
        Ref<ICoreWebView2WebResourceRequestedEventHandler>(
            new Handler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                        ICoreWebView2WebResourceRequestedEventArgs*>(
                [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                    serve(args);
                    return S_OK;
                }))
            .get(),
        &token);
    // A browser or renderer that ended (a crash, a runtime update, a security tool) would
    // leave the window blank; recovered after the handler has returned.
    view_->add_ProcessFailed(
        Ref<ICoreWebView2ProcessFailedEventHandler>(
            new Handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                        ICoreWebView2ProcessFailedEventArgs*>(
                [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                    int kind = -1;
                    if (SUCCEEDED(args->get_ProcessFailedKind(&kind))) {
                        MainWindow::post([this, kind] { process_failed(kind); });
                    }
                    return S_OK;
                }))
            .get(),
        &token);
    view_->add_WebMessageReceived(
        Ref<ICoreWebView2WebMessageReceivedEventHandler>(
            new Handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                        ICoreWebView2WebMessageReceivedEventArgs*>(
                [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                    received(args);
                    return S_OK;
                }))
            .get(),
        &token);

    // The page loads once the bridge is in place for every document.
    std::wstring script =
        platform::to_utf16(fmt::format("({})({}, \"windows\");", bridge_script, transport_script));
    view_->AddScriptToExecuteOnDocumentCreated(
        script.c_str(),
        Ref<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
            new Handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT,
                        LPCWSTR>([this](HRESULT error, LPCWSTR) {
                if (FAILED(error)) {
                    fail(hresult_text(error));
                    return S_OK;
                }
                std::wstring page = platform::to_utf16(std::string(app_origin) + "/index.html");
                view_->Navigate(page.c_str());
                return S_OK;
            }))
            .get());
}

void Host::key_pressed(ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
    KeyPress press{};
    UINT key = 0;
    PhysicalKeyStatus status{};
    if (FAILED(args->get_KeyEventKind(&press.kind)) || FAILED(args->get_VirtualKey(&key)) ||
        FAILED(args->get_PhysicalKeyStatus(&status))) {
        return;
    }
    press.key = key;
    // The runtime keeps the window thread's key state in step with the key it reports.
    press.control = GetKeyState(VK_CONTROL) < 0;
    press.shift = GetKeyState(VK_SHIFT) < 0;
    press.alt = status.is_menu_key_down != FALSE;
    switch (key_action(press)) {
        case KeyAction::pass:
            return;
        case KeyAction::swallow:
            args->put_Handled(TRUE);
            return;
        case KeyAction::system_menu:
            args->put_Handled(TRUE);
            // The menu runs a modal loop: after the handler has returned.
            MainWindow::post([this] { window_.open_system_menu(); });
            return;
    }
}

void Host::serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
    Ref<ICoreWebView2WebResourceRequest> request;
    RuntimeText uri;
    if (FAILED(args->get_Request(request.put())) || !request ||
        FAILED(request->get_Uri(uri.put()))) {
        return;
    }
    auto path = own_path(uri.view());
    if (!path) return;
    const Asset* asset = find_asset(*path);
    int status = 404;
    const wchar_t* reason = L"Not Found";
    std::string type = "text/plain; charset=utf-8";
    std::string body = "Not found.";
    std::string headers;
    if (asset != nullptr) {
        auto bytes = unpack(*asset);
        if (bytes) {
            status = 200;
            reason = L"OK";
            type = std::string(content_type(asset->path));
            body = std::move(*bytes);
            if (asset->path == "/index.html") {
                headers = "\r\nContent-Security-Policy: " + options_.content_policy;
            }
            headers += "\r\nCache-Control: " + std::string(cache_control(asset->path));
        } else {
            status = 500;
            reason = L"Internal Server Error";
            body = bytes.error();
        }
    }
    headers = "Content-Type: " + type + headers;
    Ref<IStream> stream(SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()),
                                          static_cast<UINT>(body.size())));
    Ref<ICoreWebView2WebResourceResponse> response;
    if (SUCCEEDED(environment_->CreateWebResourceResponse(
            stream.get(), status, reason, platform::to_utf16(headers).c_str(), response.put())) &&
        response) {
        args->put_Response(response.get());
    }
}

void Host::received(ICoreWebView2WebMessageReceivedEventArgs* args) {
    RuntimeText source;
    if (FAILED(args->get_Source(source.put())) || !own_path(source.view())) return;
    RuntimeText json;
    if (FAILED(args->get_WebMessageAsJson(json.put()))) return;
    // An envelope that cannot be read names no call to answer.
    auto read = parse_json<nlohmann::ordered_json>(platform::to_utf8(json.view()));
    if (!read || !read->is_object()) return;
    const auto& envelope = *read;
    auto page = envelope.find("page");
    auto id = envelope.find("id");
    if (page == envelope.end() || !page->is_string() || id == envelope.end() ||
        !id->is_number_unsigned()) {
        return;
    }
    auto reply = [this, page = *page, id = *id](const Answer& answer) {
        nlohmann::ordered_json message{{"page", page}, {"id", id}};
        if (answer) {
            message["value"] = json_text(*answer);
        } else {
            message["error"] = answer.error();
        }
        send(message);
    };
    // Run once this handler has returned: a call may run a modal loop (the folder picker, the
    // system's move loop), which the runtime does not support inside its handlers.
    MainWindow::post([this, call = text_field(envelope, "call"), reply = std::move(reply)] {
        bridge_->call(call, reply);
    });
}

void Host::post(std::function<void()> task) {
    MainWindow::post(std::move(task));
}

void Host::emit(std::string_view event, const nlohmann::ordered_json& payload) {
    send(nlohmann::ordered_json{{"event", std::string(event)}, {"payload", payload}});
}

void Host::quit() {
    if (window_.hwnd()) DestroyWindow(window_.hwnd());
}

void Host::send(const nlohmann::ordered_json& message) {
    if (view_) view_->PostWebMessageAsJson(platform::to_utf16(json_text(message)).c_str());
}

void Host::fail(std::string reason) {
    if (failed_) std::exchange(failed_, nullptr)(std::move(reason));
}

}  // namespace fh::shell::win32
