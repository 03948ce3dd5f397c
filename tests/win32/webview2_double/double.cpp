// A stand-in for the WebView2 runtime's library, for the host's tests under Wine (which has no
// runtime). It implements the interfaces the launcher declares, writes one line to a log for
// each thing the host asks of it, and plays a script of what a page and its user would do:
// navigations, new windows, resource requests, web messages and process failures, each through
// the handlers the host registered, and the user's presses, moves and focus changes. It is
// stricter than the runtime where the runtime's documentation forbids what a runtime may only
// fail at now and then: a message loop inside a handler is logged as a fault.
// Log: FERNHAULERS_DOUBLE_LOG; script: FERNHAULERS_DOUBLE_SCRIPT.
#include <shlwapi.h>
#include <windows.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/win32/com_object.h"
#include "shell/win32/webview2_com.h"

using namespace fh::webview2;

namespace {

// An unset variable, an empty one and a value too long for the buffer all come back as an empty
// string. For a value that does not fit, the system returns the size it needs, 2048 or more here,
// so the length test also keeps the unfilled buffer from being read.
std::wstring variable(const wchar_t* name) {
    wchar_t value[2048];
    DWORD length = GetEnvironmentVariableW(name, value, 2048);
    return length > 0 && length < 2048 ? std::wstring(value, length) : std::wstring();
}

std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::wstring utf16(std::string_view text) {
    if (text.empty()) return {};
    int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

// Opens and closes the file for each line, so what was logged is on record even when the host ends
// abruptly. Binary mode keeps the line end a bare newline. Without a log path, or when the file
// cannot be opened, the line is dropped.
void log(const std::string& line) {
    std::wstring path = variable(L"FERNHAULERS_DOUBLE_LOG");
    if (path.empty()) return;
    FILE* file = _wfopen(path.c_str(), L"ab");
    if (!file) return;
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
}

std::string text_of(LPCWSTR text) {
    return text ? utf8(text) : std::string("(null)");
}

// The caller owns the copy and frees it with CoTaskMemFree. The extra element carries the
// terminator: a text of 3 characters allocates 4.
HRESULT hand_out(const std::wstring& text, LPWSTR* out) {
    *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, *out);
    return S_OK;
}

// Work for later, on the thread that asked, after the messages already in its queue.
std::deque<std::function<void()>> later;
// A timer set by defer would fire again and again, so it is killed first. The task leaves the
// queue before it runs: it may defer more work, or run a message loop that gets here again,
// without being run twice. Which timer fired does not matter, since the front task is taken, so
// tasks start in the order they were deferred.
void CALLBACK run_later(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (later.empty()) return;
    auto task = std::move(later.front());
    later.pop_front();
    task();
}
// Each task gets a timer of its own. The timer belongs to no window, so the calling thread has to
// dispatch messages for the task to run; a modal loop on that thread runs deferred work too.
void defer(std::function<void()> task) {
    later.push_back(std::move(task));
    SetTimer(nullptr, 0, 0, run_later);
}

std::string setting_line(const char* name, BOOL on) {
    return std::string("setting ") + name + " " + (on ? "1" : "0");
}

// A runtime of the first release (FERNHAULERS_DOUBLE_RUNTIME=first), which knows none of the
// later interfaces: the double refuses them as such a runtime does.
bool first_release() {
    return variable(L"FERNHAULERS_DOUBLE_RUNTIME") == L"first";
}

// The settings of a current runtime, up to ICoreWebView2Settings5.
class Settings final : public ComObject<ICoreWebView2Settings5> {
  public:
    // The interfaces extend one another, so a single pointer serves each older identifier. Under
    // the first release only IUnknown and the first settings interface are answered, and the
    // refusal has to come before the general lookup. Each success adds a reference, which the
    // caller releases.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override {
        if (first_release() && !IsEqualGUID(asked, IID_IUnknown) &&
            !IsEqualGUID(asked, ICoreWebView2Settings::iid)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        if (IsEqualGUID(asked, ICoreWebView2Settings::iid)) {
            *object = static_cast<ICoreWebView2Settings5*>(this);
            AddRef();
            return S_OK;
        }
        for (const GUID* older : {&ICoreWebView2Settings2::iid, &ICoreWebView2Settings3::iid,
                                  &ICoreWebView2Settings4::iid}) {
            if (IsEqualGUID(asked, *older)) {
                *object = static_cast<ICoreWebView2Settings5*>(this);
                AddRef();
                return S_OK;
            }
        }
        return ComObject<ICoreWebView2Settings5>::QueryInterface(asked, object);
    }
// Makes a getter and a setter for one switch. The setter only logs and keeps no value, so the
// getter answers TRUE even after the host has put FALSE. Putting FALSE to IsStatusBarEnabled
// writes "setting IsStatusBarEnabled 0".
#define FH_SETTING(Name)                                      \
    HRESULT STDMETHODCALLTYPE get_##Name(BOOL* on) override { \
        *on = TRUE;                                           \
        return S_OK;                                          \
    }                                                         \
    HRESULT STDMETHODCALLTYPE put_##Name(BOOL on) override {  \
        log(setting_line(#Name, on));                         \
        return S_OK;                                          \
    }
    FH_SETTING(IsScriptEnabled)
    FH_SETTING(IsWebMessageEnabled)
    FH_SETTING(AreDefaultScriptDialogsEnabled)
    FH_SETTING(IsStatusBarEnabled)
    FH_SETTING(AreDevToolsEnabled)
    FH_SETTING(AreDefaultContextMenusEnabled)
    FH_SETTING(AreHostObjectsAllowed)
    FH_SETTING(IsZoomControlEnabled)
    FH_SETTING(IsBuiltInErrorPageEnabled)
    FH_SETTING(IsPasswordAutosaveEnabled)
    FH_SETTING(IsGeneralAutofillEnabled)
    FH_SETTING(IsPinchZoomEnabled)
#undef FH_SETTING
    explicit Settings(BOOL* browser_keys) : browser_keys_(browser_keys) {}
    // Unlike the switches made by the macro, this one has an effect: it reads and writes the
    // view's own flag, which runtime_does consults when a script line presses a key.
    HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL* on) override {
        *on = *browser_keys_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL on) override {
        log(setting_line("AreBrowserAcceleratorKeysEnabled", on));
        *browser_keys_ = on;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* agent) override {
        *agent = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR) override {
        return E_NOTIMPL;
    }

  private:
    BOOL* browser_keys_;  // the web view's
};

class Response final : public ComObject<ICoreWebView2WebResourceResponse> {
  public:
    Response(IStream* body, int code, std::wstring fields)
        : content(Ref<IStream>::share(body)), status(code), headers(std::move(fields)) {}
    Ref<IStream> content;
    int status;
    std::wstring headers;
};

class Request final : public ComObject<ICoreWebView2WebResourceRequest> {
  public:
    explicit Request(std::wstring uri) : uri_(std::move(uri)) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return hand_out(uri_, uri); }

  private:
    std::wstring uri_;
};

class ResourceArgs final : public ComObject<ICoreWebView2WebResourceRequestedEventArgs> {
  public:
    explicit ResourceArgs(std::wstring uri) : request_(new Request(std::move(uri))) {}
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
        request_->AddRef();
        *request = request_.get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override {
        *response = response_.get();
        if (*response) (*response)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
        response_ = Ref<ICoreWebView2WebResourceResponse>::share(response);
        return S_OK;
    }
    // The downcast holds only because responses come from Environment::CreateWebResourceResponse,
    // which makes a Response. An object of another class put here would be read as the wrong type.
    Response* response() const { return static_cast<Response*>(response_.get()); }

  private:
    Ref<ICoreWebView2WebResourceRequest> request_;
    Ref<ICoreWebView2WebResourceResponse> response_;
};

// One object goes to all handlers of a navigation, so the last put_Cancel decides: a later handler
// that puts FALSE undoes an earlier cancel. Without any put_Cancel the navigation is allowed.
class NavigationArgs final : public ComObject<ICoreWebView2NavigationStartingEventArgs> {
  public:
    explicit NavigationArgs(std::wstring uri) : uri_(std::move(uri)) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return hand_out(uri_, uri); }
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) override {
        *user = TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* redirected) override {
        *redirected = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_RequestHeaders(IUnknown** headers) override {
        *headers = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override {
        *cancel = cancel_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
        cancel_ = cancel;
        return S_OK;
    }
    BOOL cancelled() const { return cancel_; }

  private:
    std::wstring uri_;
    BOOL cancel_ = FALSE;
};

// Records what the host did, for the script line to log. Of the window the host gives, only
// whether it was non-null is kept, so get_NewWindow answers null even after a put.
class NewWindowArgs final : public ComObject<ICoreWebView2NewWindowRequestedEventArgs> {
  public:
    explicit NewWindowArgs(std::wstring uri) : uri_(std::move(uri)) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return hand_out(uri_, uri); }
    HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override {
        window_ = window != nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override {
        *window = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
        handled_ = handled;
        return S_OK;
    }
    BOOL handled() const { return handled_; }
    bool window() const { return window_; }

  private:
    std::wstring uri_;
    BOOL handled_ = FALSE;
    bool window_ = false;
};

// The message is offered as JSON alone. TryGetWebMessageAsString fails, as the runtime does for a
// message that is no plain string, so a host that reads only strings gets nothing here.
class MessageArgs final : public ComObject<ICoreWebView2WebMessageReceivedEventArgs> {
  public:
    MessageArgs(std::wstring source, std::wstring json)
        : source_(std::move(source)), json_(std::move(json)) {}
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
        return hand_out(source_, source);
    }
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override {
        return hand_out(json_, json);
    }
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override {
        *text = nullptr;
        return E_INVALIDARG;
    }

  private:
    std::wstring source_;
    std::wstring json_;
};

// The handlers registered for one event, called in the order they were added. A token is the
// length of the list after the add, so the first is 1. Nothing can be removed with it, since the
// remove methods answer E_NOTIMPL.
template <class Interface>
struct Handlers {
    std::vector<Ref<Interface>> list;
    HRESULT add(Interface* handler, EventToken* token) {
        list.push_back(Ref<Interface>::share(handler));
        if (token) token->value = static_cast<std::int64_t>(list.size());
        return S_OK;
    }
};

// The runtime's threading model: an event or completion handler must not run a nested
// message loop or modal UI. Before each handler the double posts a message to a hidden window
// of its own; only a loop running inside the handler can dispatch it before the handler
// returns, and that is logged as a fault.
constexpr UINT watch_message = WM_APP + 7;
// How many handlers are on the stack, one inside another, and below it the name of the innermost.
// invoke keeps both; watch reads them to tell a message dispatched inside a handler from one
// dispatched after it.
int handler_depth = 0;
std::string handler_running;
HWND watch_window = nullptr;

// A nested loop inside a handler would wait for a player: its dialog is cancelled and a move
// loop is ended with Escape, so that the run ends with the fault.
BOOL CALLBACK cancel_dialog(HWND window, LPARAM) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring_view(name) != L"#32770") return TRUE;
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return FALSE;
}
void cancel_dialogs() {
    EnumThreadWindows(GetCurrentThreadId(), cancel_dialog, 0);
}

// With depth 0 the watch message came through the host's ordinary loop and means nothing. With
// depth above 0 a loop is running inside a handler, so a fault is logged and a timer starts that
// tries to end that loop every 50 ms. The timer kills itself on its first tick after the handlers
// have returned.
LRESULT CALLBACK watch(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == watch_message) {
        if (handler_depth > 0) {
            log("fault: a message loop ran inside the " + handler_running + " handler");
            // Until the handler returns: the dialog may not be up yet.
            SetTimer(window, 1, 50, nullptr);
        }
        return 0;
    }
    if (message == WM_TIMER) {
        if (handler_depth > 0) {
            cancel_dialogs();
            PostMessageW(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
        } else {
            KillTimer(window, 1);
        }
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

// All calls into the host's handlers go through here. The watch window is made on first use,
// message-only so that it does not appear among the host's windows. Later calls must come from the
// same thread, or its loop could dispatch the message while a handler runs elsewhere. The message
// has to be posted before the call: posted after it, no loop inside the handler could have met it.
template <class Call>
void invoke(const char* event, Call call) {
    if (watch_window == nullptr) {
        WNDCLASSW watch_class{};
        watch_class.lpfnWndProc = watch;
        watch_class.hInstance = GetModuleHandleW(nullptr);
        watch_class.lpszClassName = L"FernhaulersDoubleWatch";
        RegisterClassW(&watch_class);
        watch_window = CreateWindowExW(0, watch_class.lpszClassName, L"", 0, 0, 0, 0, 0,
                                       HWND_MESSAGE, nullptr, watch_class.hInstance, nullptr);
    }
    PostMessageW(watch_window, watch_message, 0, 0);
    // The outer name is put back afterwards, because one handler may run inside another: depth
    // goes 1, 2, 1, and a fault logged after the inner return must name the outer handler again.
    std::string outer = std::exchange(handler_running, event);
    ++handler_depth;
    call();
    --handler_depth;
    handler_running = std::move(outer);
}

class KeyArgs final : public ComObject<ICoreWebView2AcceleratorKeyPressedEventArgs> {
  public:
    KeyArgs(int kind, UINT key, bool alt) : kind_(kind), key_(key) {
        status_.repeat_count = 1;
        status_.scan_code = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
        status_.is_menu_key_down = alt ? TRUE : FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_KeyEventKind(int* kind) override {
        *kind = kind_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) override {
        *key = key_;
        return S_OK;
    }
    // Packs the status the way WM_KEYDOWN does: repeat count in the low bits, scan code from bit
    // 16, Alt in bit 29. Scan code 0x39 with Alt held gives 1 | 0x390000 | 0x20000000 =
    // 0x20390001.
    HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lparam) override {
        *lparam =
            static_cast<INT>(1 | (status_.scan_code << 16) | (status_.is_menu_key_down << 29));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PhysicalKeyStatus(PhysicalKeyStatus* status) override {
        *status = status_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
        *handled = handled_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
        handled_ = handled;
        return S_OK;
    }
    BOOL handled() const { return handled_; }

  private:
    int kind_;
    UINT key_;
    PhysicalKeyStatus status_{};
    BOOL handled_ = FALSE;
};

class ProcessFailedArgs final : public ComObject<ICoreWebView2ProcessFailedEventArgs> {
  public:
    explicit ProcessFailedArgs(int kind) : kind_(kind) {}
    HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(int* kind) override {
        *kind = kind_;
        return S_OK;
    }

  private:
    int kind_;
};

class View;

// The browser processes of the environment whose browser ended are still going away: their
// profile is not free yet for another browser, which Microsoft's documentation forbids.
bool profile_held = false;
// They are gone: the profile is free and the environment hears BrowserProcessExited.
void browser_processes_gone();

// The web view the script plays on: the newest one, after the host has made a new one.
View* current_view = nullptr;
void page_loaded();

// An interface method left out would leave the class abstract, so those the double does not play
// are filled in with a plain failure. A host that comes to depend on one sees E_NOTIMPL rather
// than a silent success; out parameters are not touched.
#define FH_UNUSED(name, ...)                               \
    HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) override { \
        return E_NOTIMPL;                                  \
    }

// The page's side of the double. The script calls navigate, request, message and process_failed,
// which pass their event to the registered handlers at once. What the host orders with Navigate or
// Reload is deferred instead, so the call returns before any of its events come back.
class View final : public ComObject<ICoreWebView2> {
  public:
    HWND parent = nullptr;
    Handlers<ICoreWebView2NavigationStartingEventHandler> navigation;
    Handlers<ICoreWebView2NavigationStartingEventHandler> frame_navigation;
    Handlers<ICoreWebView2NewWindowRequestedEventHandler> new_window;
    Handlers<ICoreWebView2WebResourceRequestedEventHandler> resources;
    Handlers<ICoreWebView2WebMessageReceivedEventHandler> messages;
    Handlers<ICoreWebView2ProcessFailedEventHandler> failures;
    Handlers<ICoreWebView2AcceleratorKeyPressedEventHandler> keys;
    // A raw pointer, because the controller holds the view in a Ref and a reference back would
    // keep both alive for good.
    ICoreWebView2Controller* controller = nullptr;  // the owner
    BOOL browser_keys = TRUE;
    // Set by Close and by the end of the browser, and not reset: a new page then needs a new view.
    // The script can still play on a closed view while it is the current one.
    bool closed = false;

    // A navigation as the page or its user starts it; true when the host let it go on.
    bool navigate(const std::wstring& uri, bool frame) {
        Ref<NavigationArgs> args(new NavigationArgs(uri));
        for (auto& handler : (frame ? frame_navigation : navigation).list) {
            invoke("NavigationStarting", [&] { handler->Invoke(this, args.get()); });
        }
        return !args->cancelled();
    }
    // Offers one address to the resource handlers and logs what came back. Filters play no part:
    // each handler hears of the address, whatever the host gave to AddWebResourceRequestedFilter.
    void request(const std::wstring& uri) {
        Ref<ResourceArgs> args(new ResourceArgs(uri));
        for (auto& handler : resources.list)
            invoke("WebResourceRequested", [&] { handler->Invoke(this, args.get()); });
        Response* response = args->response();
        if (response == nullptr) {
            log("response " + utf8(uri) + " none");
            return;
        }
        STATSTG stat{};
        response->content->Stat(&stat, STATFLAG_NONAME);
        std::string headers = utf8(response->headers);
        // Keeps the entry on one log line: the pair that ends a header becomes a bar and a space,
        // so "A: 1\r\nB: 2" is logged as "A: 1| B: 2".
        for (auto& c : headers) {
            if (c == '\r') c = '|';
            if (c == '\n') c = ' ';
        }
        log("response " + utf8(uri) + " " + std::to_string(response->status) +
            " bytes=" + std::to_string(stat.cbSize.QuadPart) + " headers=" + headers);
    }
    void message(const std::wstring& source, const std::wstring& json) {
        Ref<MessageArgs> args(new MessageArgs(source, json));
        for (auto& handler : messages.list)
            invoke("WebMessageReceived", [&] { handler->Invoke(this, args.get()); });
    }
    // The browser or the page's renderer ended; a browser that ended takes the view with it.
    void process_failed(int kind) {
        Ref<ProcessFailedArgs> args(new ProcessFailedArgs(kind));
        // Moved into a local so that the handlers outlive the changes below and can still be
        // called. After a renderer's end they go back on the view, which lives on; after a
        // browser's end the list stays empty, so they hear of no second failure.
        auto handlers = std::move(failures.list);
        if (kind == process_failed_browser_exited) {
            closed = true;
            profile_held = true;
            // Queued before the handlers run, so whatever they defer comes after it. A host that
            // asks for a new environment straight from ProcessFailed still finds profile_held set,
            // which is logged as a fault; one that waits for BrowserProcessExited does not.
            defer(browser_processes_gone);
            navigation.list.clear();
            frame_navigation.list.clear();
            new_window.list.clear();
            resources.list.clear();
            messages.list.clear();
        } else {
            for (auto& handler : handlers)
                failures.list.push_back(
                    Ref<ICoreWebView2ProcessFailedEventHandler>::share(handler.get()));
        }
        for (auto& handler : handlers)
            invoke("ProcessFailed", [&] { handler->Invoke(this, args.get()); });
    }

    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
        *settings = new Settings(&browser_keys);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
        if (closed) return E_UNEXPECTED;
        std::wstring target(uri);
        // The task may run after the host has let go of the view, so the view holds a reference on
        // itself until the task ends. The address is copied because the caller's pointer need not
        // outlast the call.
        AddRef();
        defer([this, target] {
            // The handlers may cancel first, then the page itself is requested, then the script
            // starts or goes on. A cancelled navigation requests nothing and does not count as a
            // loaded page, so a waiting script keeps waiting.
            bool allowed = navigate(target, false);
            log("navigate " + utf8(target) + (allowed ? " allowed" : " cancelled"));
            if (allowed) {
                request(target);
                page_loaded();
            }
            Release();
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                                     EventToken* t) override {
        return navigation.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(
        ICoreWebView2NavigationStartingEventHandler* h, EventToken* t) override {
        return frame_navigation.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* h,
                                                EventToken* t) override {
        return failures.add(h, t);
    }
    // The script is not run, only sorted: it counts as the bridge when it contains both
    // __FERNHAULERS__ and chrome.webview, and as other with one of them or neither. The completion
    // comes in a later task, with the same id for each script.
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR script,
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
        std::string text = text_of(script);
        bool bridge = text.find("__FERNHAULERS__") != std::string::npos &&
                      text.find("chrome.webview") != std::string::npos;
        log(std::string("document-script ") + (bridge ? "bridge" : "other"));
        if (handler) {
            handler->AddRef();
            defer([handler] {
                invoke("AddScriptToExecuteOnDocumentCreatedCompleted",
                       [&] { handler->Invoke(S_OK, L"1"); });
                handler->Release();
            });
        }
        return S_OK;
    }
    // The second parameter is ignored, so a host that passes a completion handler here does not
    // hear back.
    HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, IUnknown*) override {
        log("execute " + text_of(script));
        return S_OK;
    }
    // Unlike Navigate it raises no NavigationStarting: the index page is requested directly,
    // whatever page was shown before. A host can wake the script this way after a renderer-exit
    // line, as page_loaded follows.
    HRESULT STDMETHODCALLTYPE Reload() override {
        if (closed) return E_UNEXPECTED;
        log("reload");
        AddRef();
        defer([this] {
            request(std::wstring(L"https://fernhaulers.localhost/index.html"));
            page_loaded();
            Release();
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
        log("posted " + text_of(json));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override {
        log("posted-string " + text_of(text));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                                     EventToken* t) override {
        return messages.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h,
                                                     EventToken* t) override {
        return new_window.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
        ICoreWebView2WebResourceRequestedEventHandler* h, EventToken* t) override {
        return resources.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, int context) override {
        log("filter " + text_of(uri) + " context=" + std::to_string(context));
        return S_OK;
    }
    // clang-format off
    FH_UNUSED(get_Source, LPWSTR*)
    FH_UNUSED(NavigateToString, LPCWSTR)
    FH_UNUSED(remove_NavigationStarting, EventToken)
    FH_UNUSED(add_ContentLoading, IUnknown*, EventToken*)
    FH_UNUSED(remove_ContentLoading, EventToken)
    FH_UNUSED(add_SourceChanged, IUnknown*, EventToken*)
    FH_UNUSED(remove_SourceChanged, EventToken)
    FH_UNUSED(add_HistoryChanged, IUnknown*, EventToken*)
    FH_UNUSED(remove_HistoryChanged, EventToken)
    FH_UNUSED(add_NavigationCompleted, IUnknown*, EventToken*)
    FH_UNUSED(remove_NavigationCompleted, EventToken)
    FH_UNUSED(remove_FrameNavigationStarting, EventToken)
    FH_UNUSED(add_FrameNavigationCompleted, IUnknown*, EventToken*)
    FH_UNUSED(remove_FrameNavigationCompleted, EventToken)
    FH_UNUSED(add_ScriptDialogOpening, IUnknown*, EventToken*)
    FH_UNUSED(remove_ScriptDialogOpening, EventToken)
    FH_UNUSED(add_PermissionRequested, IUnknown*, EventToken*)
    FH_UNUSED(remove_PermissionRequested, EventToken)
    FH_UNUSED(remove_ProcessFailed, EventToken)
    FH_UNUSED(RemoveScriptToExecuteOnDocumentCreated, LPCWSTR)
    FH_UNUSED(CapturePreview, int, IStream*, IUnknown*)
    FH_UNUSED(remove_WebMessageReceived, EventToken)
    FH_UNUSED(CallDevToolsProtocolMethod, LPCWSTR, LPCWSTR, IUnknown*)
    FH_UNUSED(get_BrowserProcessId, UINT32*)
    FH_UNUSED(get_CanGoBack, BOOL*)
    FH_UNUSED(get_CanGoForward, BOOL*)
    FH_UNUSED(GoBack)
    FH_UNUSED(GoForward)
    FH_UNUSED(GetDevToolsProtocolEventReceiver, LPCWSTR, IUnknown**)
    FH_UNUSED(Stop)
    FH_UNUSED(remove_NewWindowRequested, EventToken)
    FH_UNUSED(add_DocumentTitleChanged, IUnknown*, EventToken*)
    FH_UNUSED(remove_DocumentTitleChanged, EventToken)
    FH_UNUSED(get_DocumentTitle, LPWSTR*)
    FH_UNUSED(AddHostObjectToScript, LPCWSTR, VARIANT*)
    FH_UNUSED(RemoveHostObjectFromScript, LPCWSTR)
    FH_UNUSED(OpenDevToolsWindow)
    FH_UNUSED(add_ContainsFullScreenElementChanged, IUnknown*, EventToken*)
    FH_UNUSED(remove_ContainsFullScreenElementChanged, EventToken)
    FH_UNUSED(get_ContainsFullScreenElement, BOOL*)
    FH_UNUSED(remove_WebResourceRequested, EventToken)
    // clang-format on
};

// Makes its view and turns the script to it at once, before the host's completion handler has seen
// the controller. Bounds, focus and visibility are only logged, without touching a window.
// MoveFocus and NotifyParentWindowPositionChanged log before they check closed, so a call made
// after the end still shows.
class Controller final : public ComObject<ICoreWebView2Controller2> {
  public:
    explicit Controller(HWND parent) : view_(new View()) {
        view_->parent = parent;
        view_->controller = this;
        current_view = view_.get();
    }
    ~Controller() override {
        // A newer controller may have taken current_view over already, and destroying the old one
        // must not take that view from the script.
        if (current_view == view_.get()) current_view = nullptr;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override {
        if (IsEqualGUID(asked, ICoreWebView2Controller::iid)) {
            *object = static_cast<ICoreWebView2Controller*>(this);
            AddRef();
            return S_OK;
        }
        return ComObject<ICoreWebView2Controller2>::QueryInterface(asked, object);
    }
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
        log(std::string("visible ") + (visible ? "1" : "0"));
        return S_OK;
    }
    // Logged as left, top, width and height rather than as four edges: a rectangle of 10, 20, 110,
    // 70 gives "bounds 10 20 100 50".
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
        log("bounds " + std::to_string(bounds.left) + " " + std::to_string(bounds.top) + " " +
            std::to_string(bounds.right - bounds.left) + " " +
            std::to_string(bounds.bottom - bounds.top));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveFocus(int reason) override {
        log("focus " + std::to_string(reason));
        return view_->closed ? E_UNEXPECTED : S_OK;
    }
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
        log("parent-moved");
        return view_->closed ? E_UNEXPECTED : S_OK;
    }
    // Marks the view and nothing more: the handlers stay registered, and current_view is cleared
    // only when the controller is destroyed.
    HRESULT STDMETHODCALLTYPE Close() override {
        log("close");
        view_->closed = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(
        ICoreWebView2AcceleratorKeyPressedEventHandler* handler, EventToken* token) override {
        return view_->keys.add(handler, token);
    }
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override {
        view_->AddRef();
        *view = view_.get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color color) override {
        log("background " + std::to_string(color.a) + " " + std::to_string(color.r) + " " +
            std::to_string(color.g) + " " + std::to_string(color.b));
        return S_OK;
    }
    // clang-format off
    FH_UNUSED(get_IsVisible, BOOL*)
    FH_UNUSED(get_Bounds, RECT*)
    FH_UNUSED(get_ZoomFactor, double*)
    HRESULT STDMETHODCALLTYPE put_ZoomFactor(double factor) override {
        char text[32];
        // At most four significant digits, with trailing zeros dropped: 1.25 gives "zoom 1.25" and
        // 1.0 gives "zoom 1".
        std::snprintf(text, sizeof text, "zoom %.4g", factor);
        log(text);
        return S_OK;
    }
    FH_UNUSED(add_ZoomFactorChanged, IUnknown*, EventToken*)
    FH_UNUSED(remove_ZoomFactorChanged, EventToken)
    FH_UNUSED(SetBoundsAndZoomFactor, RECT, double)
    FH_UNUSED(add_MoveFocusRequested, IUnknown*, EventToken*)
    FH_UNUSED(remove_MoveFocusRequested, EventToken)
    FH_UNUSED(add_GotFocus, IUnknown*, EventToken*)
    FH_UNUSED(remove_GotFocus, EventToken)
    FH_UNUSED(add_LostFocus, IUnknown*, EventToken*)
    FH_UNUSED(remove_LostFocus, EventToken)
    FH_UNUSED(remove_AcceleratorKeyPressed, EventToken)
    FH_UNUSED(get_ParentWindow, HWND*)
    FH_UNUSED(put_ParentWindow, HWND)
    FH_UNUSED(get_DefaultBackgroundColor, Color*)
    // clang-format on

  private:
    Ref<View> view_;
};

class BrowserExitArgs final : public ComObject<ICoreWebView2BrowserProcessExitedEventArgs> {
  public:
    HRESULT STDMETHODCALLTYPE get_BrowserProcessExitKind(int* kind) override {
        *kind = browser_exit_failed;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) override {
        *id = 4242;
        return S_OK;
    }
};

class Environment final : public ComObject<ICoreWebView2Environment5> {
  public:
    Handlers<ICoreWebView2BrowserProcessExitedEventHandler> exits;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override {
        for (const GUID* older :
             {&ICoreWebView2Environment::iid, &ICoreWebView2Environment2::iid,
              &ICoreWebView2Environment3::iid, &ICoreWebView2Environment4::iid}) {
            if (IsEqualGUID(asked, *older)) {
                *object = static_cast<ICoreWebView2Environment5*>(this);
                AddRef();
                return S_OK;
            }
        }
        return ComObject<ICoreWebView2Environment5>::QueryInterface(asked, object);
    }
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
        wchar_t title[256] = {};
        GetWindowTextW(parent, title, 256);
        log("controller parent=" + utf8(title));
        handler->AddRef();
        defer([parent, handler] {
            // The Ref ends with the task. A host that wants the controller has to take its own
            // reference inside the handler; otherwise the controller is destroyed right after, and
            // current_view goes back to null.
            Ref<ICoreWebView2Controller2> controller(new Controller(parent));
            invoke("CreateCoreWebView2ControllerCompleted",
                   [&] { handler->Invoke(S_OK, controller.get()); });
            handler->Release();
        });
        return S_OK;
    }
    // The reason phrase is ignored, and null headers become an empty string, so the log shows
    // nothing after "headers=". The caller owns the new object.
    HRESULT STDMETHODCALLTYPE
    CreateWebResourceResponse(IStream* content, int status, LPCWSTR, LPCWSTR headers,
                              ICoreWebView2WebResourceResponse** response) override {
        *response = new Response(content, status, headers ? headers : L"");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
        return hand_out(L"120.0.2210.91", version);
    }
    HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(
        ICoreWebView2BrowserProcessExitedEventHandler* handler, EventToken* token) override {
        return exits.add(handler, token);
    }
    // clang-format off
    FH_UNUSED(add_NewBrowserVersionAvailable, IUnknown*, EventToken*)
    FH_UNUSED(remove_NewBrowserVersionAvailable, EventToken)
    FH_UNUSED(CreateWebResourceRequest, LPCWSTR, LPCWSTR, IStream*, LPCWSTR, IUnknown**)
    FH_UNUSED(CreateCoreWebView2CompositionController, HWND, IUnknown*)
    FH_UNUSED(CreateCoreWebView2PointerInfo, IUnknown**)
    FH_UNUSED(GetAutomationProviderForWindow, HWND, IUnknown**)
    FH_UNUSED(remove_BrowserProcessExited, EventToken)
    // clang-format on
};

// Every environment made, kept for the run: the one whose browser ended hears of it even
// when the host has let go of it.
std::vector<Ref<Environment>> environments;

#undef FH_UNUSED

// Runs as a deferred task after a browser's end. profile_held is cleared before the handlers are
// called, so that a host may ask for its new environment from inside BrowserProcessExited without
// a fault.
void browser_processes_gone() {
    profile_held = false;
    log("browser processes gone");
    if (environments.empty()) return;
    // The newest environment is taken as the one whose browser ended: a new one asked for during
    // ProcessFailed is queued behind this task and not in the list yet. The plain pointer stays
    // good because environments is only added to.
    Environment* environment = environments.back().get();
    Ref<BrowserExitArgs> args(new BrowserExitArgs());
    for (auto& handler : environment->exits.list)
        invoke("BrowserProcessExited", [&] { handler->Invoke(environment, args.get()); });
}

// Goes up from the window the host gave the controller to the top-level one, as the two may
// differ. Null without a view.
HWND root_window() {
    return current_view ? GetAncestor(current_view->parent, GA_ROOT) : nullptr;
}

// The physical button that acts as the primary one, as a player with swapped buttons presses.
void press_primary(bool down) {
    // SendInput speaks of physical buttons and the system swaps them afterwards, so with swapped
    // buttons the right one has to be injected to arrive as a primary press. The press lands
    // wherever the cursor is; nothing here moves it.
    bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    INPUT input{};
    input.type = INPUT_MOUSE;
    if (swapped) {
        input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    } else {
        input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
    SendInput(1, &input, sizeof(input));
}

// The width of an icon's image, 0 for none.
long icon_width(HICON icon) {
    ICONINFO info{};
    // GetIconInfo makes copies of the bitmaps, which have to be deleted here or each report would
    // leak them. An icon without colours has only a mask, which holds two images one above the
    // other: that doubles the height but not the width.
    if (icon == nullptr || !GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

// Logs the window in one line and its icons in a second. A frame from 100,50 to 1380,770 begins as
// "window 100 50 1280 720", position and then size. Flags are brought to 1 or 0, because the
// system's answers are only promised to be nonzero.
void report_window() {
    HWND root = root_window();
    RECT frame{};
    GetWindowRect(root, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(root, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT work = monitor.rcWork;
    RECT client{};
    GetClientRect(root, &client);
    auto size = [](const RECT& r) {
        return std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top);
    };
    // True only when the frame matches the work area to the pixel; "zoomed" tells separately
    // whether the system counts the window as maximised.
    bool fills = EqualRect(&frame, &work) != FALSE;
    POINT page{0, 0};
    ClientToScreen(root, &page);
    log("window " + std::to_string(frame.left) + " " + std::to_string(frame.top) + " " +
        size(frame) + " client " + size(client) + " work " + std::to_string(work.left) + " " +
        std::to_string(work.top) + " " + size(work) + " dpi " +
        std::to_string(GetDpiForWindow(root)) + " visible " +
        std::to_string(IsWindowVisible(root) ? 1 : 0) + " zoomed " +
        std::to_string(IsZoomed(root) ? 1 : 0) + " iconic " +
        std::to_string(IsIconic(root) ? 1 : 0) + " fills-work " + std::to_string(fills ? 1 : 0) +
        " icon " + std::to_string(GetClassLongPtrW(root, GCLP_HICON) != 0 ? 1 : 0) + " page " +
        std::to_string(page.x) + " " + std::to_string(page.y));
    auto icon = [root](int which) {
        return std::to_string(icon_width(reinterpret_cast<HICON>(GetClassLongPtrW(root, which))));
    };
    // The width the icons really have stands beside the width the system asks for, so an icon that
    // would be scaled shows as two different numbers.
    log("icons large " + icon(GCLP_HICON) + " small " + icon(GCLP_HICONSM) + " system " +
        std::to_string(GetSystemMetrics(SM_CXICON)) + " " +
        std::to_string(GetSystemMetrics(SM_CXSMICON)));
}

// What a press at a point given relative to the page's top-left corner would meet: the
// window there (a child of the page, or the window itself on its page or its borders) and
// what it answers to WM_NCHITTEST, as the system asks before each press. Wine's own search
// of the screen leaves out the borders, which its X window does not cover.
void hit(int x, int y) {
    HWND root = root_window();
    RECT client{};
    GetClientRect(root, &client);
    POINT inside{x, y};
    HWND under = root;
    // Outside the client area the window itself is asked: x = -3 is three pixels left of the page.
    // The right and bottom edges count as outside too, so in a page 800 wide x = 799 is the last
    // column inside. With no visible, enabled child at the point, the search returns the window
    // itself.
    if (PtInRect(&client, inside)) {
        under = ChildWindowFromPointEx(root, inside, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    }
    POINT point{x, y};
    ClientToScreen(root, &point);
    LRESULT code = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    const char* name = "other";
    switch (code) {
        case HTCLIENT:
            name = "page";
            break;
        case HTLEFT:
            name = "left";
            break;
        case HTRIGHT:
            name = "right";
            break;
        case HTTOP:
            name = "top";
            break;
        case HTBOTTOM:
            name = "bottom";
            break;
        case HTTOPLEFT:
            name = "top-left";
            break;
        case HTTOPRIGHT:
            name = "top-right";
            break;
        case HTBOTTOMLEFT:
            name = "bottom-left";
            break;
        case HTBOTTOMRIGHT:
            name = "bottom-right";
            break;
        case HTNOWHERE:
            name = "nowhere";
            break;
        default:
            break;
    }
    wchar_t kind[64] = {};
    GetClassNameW(under, kind, 64);
    log("hit " + std::to_string(x) + " " + std::to_string(y) + " " + name + " by " +
        (under == root ? std::string("window") : utf8(kind)));
}

// A key as a script line names it: "F5", "ctrl+shift+R", "alt+space".
struct ScriptKey {
    UINT key = 0;
    bool control = false;
    bool shift = false;
    bool alt = false;
};

// Strips one modifier at a time from the front: "ctrl+shift+R" sets control, then shift, and
// leaves R. A plus at the very end belongs to the key, so "ctrl++" leaves "+". An unknown modifier
// is dropped silently, and a name that fits no form leaves key at 0.
ScriptKey parse_key(std::string_view name) {
    ScriptKey parsed;
    while (true) {
        auto plus = name.find('+');
        if (plus == std::string_view::npos || plus + 1 == name.size()) break;
        std::string_view modifier = name.substr(0, plus);
        if (modifier == "ctrl") parsed.control = true;
        if (modifier == "shift") parsed.shift = true;
        if (modifier == "alt") parsed.alt = true;
        name.remove_prefix(plus + 1);
    }
    if (name == "space") {
        parsed.key = VK_SPACE;
    } else if (name.size() > 1 && name[0] == 'F') {
        // The codes from F1 upwards are consecutive: F5 is 0x70 + 5 - 1 = 0x74. The length test
        // sends a lone F to the letter branch.
        parsed.key = VK_F1 + static_cast<UINT>(std::stoi(std::string(name.substr(1)))) - 1;
    } else if (name.size() == 1) {
        // A letter's virtual key equals the character code of its capital, so scripts must write
        // capitals: a small r is 0x72, which is the code of F3.
        parsed.key = static_cast<unsigned char>(name[0]);
    }
    return parsed;
}

// What the runtime does with a key no handler took: the browser keys that Microsoft lists
// under AreBrowserAcceleratorKeysEnabled only while that is on; saving the page and caret
// browsing, which that list does not name, always; and the page's own editing keys.
std::string runtime_does(const ScriptKey& k, BOOL browser_keys) {
    // Control together with Alt is how AltGr arrives on many keyboards, where it types characters,
    // so it is not taken for a shortcut.
    bool ctrl = k.control && !k.alt;
    std::string browser;
    // Shift is not looked at, so ctrl+shift+R counts as a reload too, and F5 and F3 count with any
    // modifiers. The names gather in one string so that a single test can switch them all off:
    // with the flag off ctrl+P gives nothing, while ctrl+S still gives save.
    if (k.key == VK_F5 || (ctrl && k.key == 'R')) browser = "reload";
    if (ctrl && k.key == 'P') browser = "print";
    if (k.key == VK_F3 || (ctrl && k.key == 'F')) browser = "find";
    if (!browser.empty()) return browser_keys ? browser : "nothing";
    if (ctrl && k.key == 'S') return "save";
    if (k.key == VK_F7 && !k.control && !k.alt) return "caret-browsing";
    if (ctrl && k.key == 'C') return "copy";
    if (ctrl && k.key == 'V') return "paste";
    if (ctrl && k.key == 'X') return "cut";
    if (ctrl && k.key == 'A') return "select-all";
    if (ctrl && k.key == 'Z') return "undo";
    return "nothing";
}

// A key pressed while the page has the focus: offered to the host's handlers with the
// thread's key state holding its modifiers, as the runtime does, then acted on.
void press_key(View* view, const std::string& name) {
    ScriptKey k = parse_key(name);
    BYTE saved[256] = {};
    // The thread's key table is changed for the time of the handlers and restored after, because a
    // handler may ask GetKeyState for modifiers that the event does not carry. Without the
    // restore, later work on the thread would see them as still held.
    GetKeyboardState(saved);
    BYTE held[256];
    std::copy(saved, saved + 256, held);
    // The high bit, 0x80, marks a key as down. The general and the left-hand code are set
    // together, so a host may ask for either. Modifiers the script does not name are cleared in
    // both.
    auto hold = [&held](bool on, std::initializer_list<int> keys) {
        for (int key : keys)
            held[key] = on ? 0x80 : 0;
    };
    hold(k.control, {VK_CONTROL, VK_LCONTROL});
    hold(k.shift, {VK_SHIFT, VK_LSHIFT});
    hold(k.alt, {VK_MENU, VK_LMENU});
    SetKeyboardState(held);
    Ref<KeyArgs> args(new KeyArgs(k.alt ? system_key_down : key_down, k.key, k.alt));
    for (auto& handler : view->keys.list)
        invoke("AcceleratorKeyPressed", [&] { handler->Invoke(view->controller, args.get()); });
    SetKeyboardState(saved);
    // What the runtime would do is only named, not done: an unhandled ctrl+R logs reload but
    // requests nothing and does not count as a loaded page.
    log("key " + name + " handled=" + (args->handled() ? "1" : "0") +
        " runtime=" + (args->handled() ? "nothing" : runtime_does(k, view->browser_keys)));
}

// One line of the script: what the page or its user does. False when the script waits for
// the page to load again before its next line.
bool play(const std::string& line) {
    // Read anew for each line, because the host may have replaced the view since the last. Without
    // a view the line is logged and skipped, and the script goes on.
    View* view = current_view;
    auto space = line.find(' ');
    std::string verb = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (view == nullptr) {
        log("no web view for script line " + line);
    } else if (verb == "navigate" || verb == "frame") {
        bool allowed = view->navigate(utf16(rest), verb == "frame");
        log(verb + " " + rest + (allowed ? " allowed" : " cancelled"));
    } else if (verb == "new-window") {
        Ref<NewWindowArgs> args(new NewWindowArgs(utf16(rest)));
        for (auto& handler : view->new_window.list)
            invoke("NewWindowRequested", [&] { handler->Invoke(view, args.get()); });
        log("new-window " + rest + " handled=" + (args->handled() ? "1" : "0") +
            " window=" + (args->window() ? "1" : "0"));
    } else if (verb == "request") {
        view->request(utf16(rest));
    } else if (verb == "message" || verb == "together") {
        // "together" sends several messages, split by " | ", before the host runs again.
        std::string_view messages(rest);
        // In "together A 1 | B 2" the first round takes "A 1" and moves on past the separator's
        // three characters; the second takes "B 2" and ends the loop. Within a message the first
        // space parts the source from the JSON, which may hold spaces itself. A "message" line is
        // not split, so its JSON may contain the separator.
        while (!messages.empty()) {
            auto end = verb == "together" ? messages.find(" | ") : std::string_view::npos;
            std::string_view one = messages.substr(0, end);
            auto split = one.find(' ');
            view->message(utf16(one.substr(0, split)), utf16(one.substr(split + 1)));
            messages = end == std::string_view::npos ? "" : messages.substr(end + 3);
        }
    } else if (verb == "resize") {
        int width = 0;
        int height = 0;
        std::sscanf(rest.c_str(), "%d %d", &width, &height);
        SetWindowPos(root_window(), nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (verb == "hit") {
        int x = 0;
        int y = 0;
        std::sscanf(rest.c_str(), "%d %d", &x, &y);
        hit(x, y);
    } else if (verb == "restore") {
        // Logged before the call because the window's messages are handled inside it: what the
        // host reports about the restore then follows this line. The move, dpi-change and refocus
        // lines rely on the same order.
        log("restoring");
        ShowWindow(root_window(), SW_RESTORE);
    } else if (verb == "report") {
        report_window();
    } else if (verb == "swap-buttons") {
        SwapMouseButton(TRUE);
        log("buttons swapped");
    } else if (verb == "press" || verb == "release") {
        press_primary(verb == "press");
    } else if (verb == "moving") {
        // Inside the system's move loop, which then ends as if the player let go.
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        GetGUIThreadInfo(GetCurrentThreadId(), &info);
        // The system's move loop dispatches the script's timer, so this line can run while the
        // window is being moved. That needs a host that starts the loop outside a handler: the
        // next line is not queued until the handlers of the line before have returned.
        bool moving = (info.flags & GUI_INMOVESIZE) != 0;
        log(std::string("moving ") + (moving ? "1" : "0"));
        // Done even when no loop is running, so the button of an earlier press line does not stay
        // down.
        press_primary(false);
        if (moving) PostMessageW(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    } else if (verb == "key") {
        press_key(view, rest);
    } else if (verb == "menu") {
        // A menu's modal loop is running: logged, then ended as if the player pressed Escape.
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        GetGUIThreadInfo(GetCurrentThreadId(), &info);
        bool open = (info.flags & GUI_INMENUMODE) != 0;
        log(std::string("menu ") + (open ? "1" : "0"));
        if (open) EndMenu();
    } else if (verb == "move") {
        int x = 0;
        int y = 0;
        std::sscanf(rest.c_str(), "%d %d", &x, &y);
        log("moving window");
        SetWindowPos(root_window(), nullptr, x, y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (verb == "dpi-change") {
        // Only the size the system suggests changes, so no move is reported for it.
        HWND root = root_window();
        RECT frame{};
        GetWindowRect(root, &frame);
        frame.right += 10;
        log("changing dpi");
        SendMessageW(root, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&frame));
    } else if (verb == "reactivate") {
        // Another window of the thread is activated, then the launcher's window again.
        HWND root = root_window();
        HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetActiveWindow(other);
        log(std::string("active elsewhere ") + (GetActiveWindow() == other ? "1" : "0"));
        // The launcher's window is activated before the other one is destroyed, so the change
        // comes from this call and not from Windows choosing a successor for a vanished window.
        SetActiveWindow(root);
        DestroyWindow(other);
    } else if (verb == "refocus") {
        HWND root = root_window();
        SetFocus(nullptr);
        log("focus away");
        SetFocus(root);
    } else if (verb == "browser-exit") {
        log("browser exits");
        view->process_failed(process_failed_browser_exited);
        // Holds the script until a page has loaded. A Navigate or Reload ordered inside
        // ProcessFailed is deferred, so page_loaded runs only after next_line has noted the wait.
        return false;
    } else if (verb == "renderer-exit") {
        log("renderer exits");
        view->process_failed(process_failed_render_exited);
        return false;
    } else {
        log("unknown script line " + line);
    }
    return true;
}

// The page and its user, one line of the script at a time, each after the host has dealt
// with what the line before it caused. The script starts once the first page has loaded.
std::deque<std::string> script;
bool script_read = false;
bool script_waiting = false;

// Queues one line as a task. The following line is queued only after this one has been played, so
// what the host deferred in answer, such as a Navigate, runs first. A single line is pending at a
// time, which is why the task can take the front without checking again.
void next_line() {
    if (script.empty()) return;
    defer([] {
        std::string line = std::move(script.front());
        script.pop_front();
        if (play(line)) {
            next_line();
        } else {
            script_waiting = true;
        }
    });
}

// The first call reads the script and starts it; later ones only wake a waiting script. A page
// load in the middle of a running script must not queue another line, or two chains would play at
// once and break the order. Without a script path nothing is played.
void page_loaded() {
    if (!script_read) {
        script_read = true;
        std::wstring path = variable(L"FERNHAULERS_DOUBLE_SCRIPT");
        if (path.empty()) return;
        std::ifstream in(path.c_str());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] != '#') script.push_back(line);
        }
        next_line();
    } else if (script_waiting) {
        script_waiting = false;
        next_line();
    }
}

}  // namespace

// Where the host gets in. The call logs what it was given and returns S_OK at once; the
// environment arrives through the handler in a later task, so the calling thread has to run a
// message loop. From there the host asks for a controller, takes its view and navigates, and the
// first loaded page starts the script.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(
        bool check_running_instance, int runtime_kind, LPCWSTR user_data_folder, IUnknown* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    log("environment check=" + std::to_string(check_running_instance ? 1 : 0) +
        " kind=" + std::to_string(runtime_kind) + " user-data=" + text_of(user_data_folder));
    Ref<ICoreWebView2EnvironmentOptions> given;
    if (options)
        options->QueryInterface(ICoreWebView2EnvironmentOptions::iid,
                                reinterpret_cast<void**>(given.put()));
    if (given) {
        // Unset strings are null, as the SDK's own options object answers them.
        auto shown = [](LPWSTR value) {
            // Copied before it is freed, as the getters hand over ownership of their strings.
            // Freeing a null does nothing.
            std::string text = text_of(value);
            CoTaskMemFree(value);
            return text;
        };
        LPWSTR arguments = nullptr;
        LPWSTR language = nullptr;
        LPWSTR target = nullptr;
        given->get_AdditionalBrowserArguments(&arguments);
        given->get_Language(&language);
        given->get_TargetCompatibleBrowserVersion(&target);
        log("options arguments=" + shown(arguments) + " language=" + shown(language) +
            " target=" + shown(target));
    }
    // Logged but not refused: the environment is still made, so the run goes on.
    if (profile_held) {
        log("fault: a new environment while the ended browser's processes still hold the "
            "profile");
    }
    handler->AddRef();
    defer([handler] {
        // Stored before the handler runs, so the environment stays alive whatever the host does
        // with its pointer, and browser_processes_gone can find it at the back of the list.
        environments.emplace_back(new Environment());
        Environment* environment = environments.back().get();
        invoke("CreateCoreWebView2EnvironmentCompleted",
               [&] { handler->Invoke(S_OK, environment); });
        handler->Release();
    });
    return S_OK;
}
