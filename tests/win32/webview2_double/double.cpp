// A stand-in for the WebView2 runtime's library, for the host's tests under Wine (which has no
// runtime). It implements the interfaces the launcher declares, writes one line to a log for
// each thing the host asks of it, and plays a script of what a page and its user would do:
// navigations, new windows, resource requests and web messages, each through the handlers the
// host registered. Log: FERNHAULERS_DOUBLE_LOG; script: FERNHAULERS_DOUBLE_SCRIPT.
#include <shlwapi.h>
#include <windows.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "shell/win32/com_object.h"
#include "shell/win32/webview2_com.h"

using namespace fh::webview2;

namespace {

// Control enters at the exported function at the end, which hands the host an environment; that
// makes a controller, which owns the view where the host registers its handlers. The first
// navigation the host lets through starts the script, whose lines then call those handlers. Every
// completion, navigation and script line goes through one queue, drained by timers in the order it
// was filled, so the host's thread must pump messages for anything to happen. The argument classes
// carry the host's decisions back to the code that raised the event, which writes the outcome to
// the log.
std::wstring variable(const wchar_t* name) {
    wchar_t value[2048];
    DWORD length = GetEnvironmentVariableW(name, value, 2048);
    // An unset variable gives 0, and a value too long for the buffer gives the size it would need,
    // which is at least 2048. Both come back as an empty string, which callers take as "not set".
    return length > 0 && length < 2048 ? std::wstring(value, length) : std::wstring();
}

std::string utf8(std::wstring_view text) {
    // The conversion call fails on a length of 0, so empty text is answered here. Otherwise the
    // first call only measures and the second fills a string of exactly that size; as the length
    // is passed explicitly, no terminator is counted.
    if (text.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

// The reverse of utf8, with the same measure-then-fill steps, for script text on its way to the
// host's handlers.
std::wstring utf16(std::string_view text) {
    if (text.empty()) return {};
    int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

// The file is opened and closed for each line, so whatever was logged is in the file even if the
// process ends abruptly, and a test can read it while the host still runs. Binary mode keeps the
// line ending a bare newline. Without a log path, or if the file can't be opened, the line is
// dropped.
void log(const std::string& line) {
    std::wstring path = variable(L"FERNHAULERS_DOUBLE_LOG");
    if (path.empty()) return;
    FILE* file = _wfopen(path.c_str(), L"ab");
    if (!file) return;
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
}

// A null pointer is logged as "(null)", which keeps it apart from an empty string and avoids
// building a string view from null.
std::string text_of(LPCWSTR text) {
    return text ? utf8(text) : std::string("(null)");
}

// Returns text the COM way: the buffer comes from CoTaskMemAlloc and the receiver frees it with
// CoTaskMemFree. The extra character is the terminator, so "abc" takes four wide characters, or 8
// bytes.
HRESULT hand_out(const std::wstring& text, LPWSTR* out) {
    *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, *out);
    return S_OK;
}

// Work for later, on the thread that asked, after the messages already in its queue.
std::deque<std::function<void()>> later;
// Timers and tasks are not paired: whichever timer fires runs the oldest task, which keeps the
// order of the defer calls. The timer is killed first because it would otherwise repeat. The task
// leaves the queue before it runs, since it may itself call defer or pump messages and come back
// here.
void CALLBACK run_later(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (later.empty()) return;
    auto task = std::move(later.front());
    later.pop_front();
    task();
}
// One task, one timer. With no window given, the system ignores the id of 0 and makes a new timer
// on the calling thread. Timer messages are delivered only when the thread's queue holds no other
// posted messages, which lets the host finish its pending work first.
void defer(std::function<void()> task) {
    later.push_back(std::move(task));
    SetTimer(nullptr, 0, 0, run_later);
}

std::string setting_line(const char* name, BOOL on) {
    return std::string("setting ") + name + " " + (on ? "1" : "0");
}

// Records what the host switches on or off and remembers nothing: each getter answers TRUE
// whatever was put before. Tests therefore check the log, where turning scripts off reads "setting
// IsScriptEnabled 0".
class Settings final : public ComObject<ICoreWebView2Settings> {
  public:
// Makes the getter and setter for one setting; #Name turns the setting's name into the text that
// is logged, so a log line can't drift from the method it stands for.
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
#undef FH_SETTING
};

// Holds what the host answered to a resource request. The members are public because View::request
// reads them directly to log the status, the body's size and the headers.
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

// One resource request on its way through the host's handlers. A handler answers by putting a
// response; if none does, response() stays null and the request is logged as "none".
class ResourceArgs final : public ComObject<ICoreWebView2WebResourceRequestedEventArgs> {
  public:
    explicit ResourceArgs(std::wstring uri) : request_(new Request(std::move(uri))) {}
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
        // The caller gets a reference of its own and releases it, as COM requires of every
        // interface pointer handed out.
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
    // The cast holds only for responses made by Environment::CreateWebResourceResponse, the one
    // place here that creates them. A host that put its own implementation of the interface would
    // break it.
    Response* response() const { return static_cast<Response*>(response_.get()); }

  private:
    Ref<ICoreWebView2WebResourceRequest> request_;
    Ref<ICoreWebView2WebResourceResponse> response_;
};

// The host's say on one navigation. All handlers of an event share this object, so the last
// put_Cancel decides; with no call at all the navigation goes on.
class NavigationArgs final : public ComObject<ICoreWebView2NavigationStartingEventArgs> {
  public:
    explicit NavigationArgs(std::wstring uri) : uri_(std::move(uri)) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return hand_out(uri_, uri); }
    // Every navigation claims to come from the user and not from a redirect, so a host that treats
    // those cases differently is exercised only on this side.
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

// Notes how the host dealt with a request for a new window: whether it called it handled and
// whether it supplied a view. Only the presence of the view is kept, so get_NewWindow has nothing
// to return and gives null.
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

// A message from the page together with the address it claims to come from, which the script
// chooses freely; that is how a test can send messages from foreign origins.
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
    // Messages here exist only as JSON, so asking for a plain string fails and the host has to use
    // get_WebMessageAsJson.
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override {
        *text = nullptr;
        return E_INVALIDARG;
    }

  private:
    std::wstring source_;
    std::wstring json_;
};

// The handlers registered for one event, called in the order they were added. The token is the
// list's length after adding: 1 for the first, 2 for the second. Since the remove methods of the
// view are not implemented, the list only grows and tokens stay unique.
template <class Interface>
struct Handlers {
    std::vector<Ref<Interface>> list;
    HRESULT add(Interface* handler, EventToken* token) {
        list.push_back(Ref<Interface>::share(handler));
        if (token) token->value = static_cast<std::int64_t>(list.size());
        return S_OK;
    }
};

class View;

void run_script(View* view);

// The browser view as the host sees it, and the stage for the script. Handlers are public since
// run_script raises new-window and message events on them directly, while navigations and requests
// go through the two helpers below.
class View final : public ComObject<ICoreWebView2> {
  public:
    HWND parent = nullptr;
    Handlers<ICoreWebView2NavigationStartingEventHandler> navigation;
    Handlers<ICoreWebView2NavigationStartingEventHandler> frame_navigation;
    Handlers<ICoreWebView2NewWindowRequestedEventHandler> new_window;
    Handlers<ICoreWebView2WebResourceRequestedEventHandler> resources;
    Handlers<ICoreWebView2WebMessageReceivedEventHandler> messages;
    bool scripted = false;

    // A navigation as the page or its user starts it; true when the host let it go on.
    bool navigate(const std::wstring& uri, bool frame) {
        Ref<NavigationArgs> args(new NavigationArgs(uri));
        // Main-page and frame navigations use the same argument and handler types and differ only
        // in which list is called, so a host that registers for just one of them lets the other
        // through.
        for (auto& handler : (frame ? frame_navigation : navigation).list) {
            handler->Invoke(this, args.get());
        }
        return !args->cancelled();
    }
    // Asks every resource handler for the content of an address and logs the outcome. The filters
    // the host added are not consulted here; they only appear in the log.
    void request(const std::wstring& uri) {
        Ref<ResourceArgs> args(new ResourceArgs(uri));
        for (auto& handler : resources.list)
            handler->Invoke(this, args.get());
        Response* response = args->response();
        if (response == nullptr) {
            log("response " + utf8(uri) + " none");
            return;
        }
        STATSTG stat{};
        // Only the size is taken from the body, which is not read. STATFLAG_NONAME stops Stat from
        // allocating a name that would have to be freed.
        response->content->Stat(&stat, STATFLAG_NONAME);
        std::string headers = utf8(response->headers);
        for (auto& c : headers) {
            // Keeps a response on one log line: headers "A: 1\r\nB: 2" become "A: 1| B: 2".
            if (c == '\r') c = '|';
            if (c == '\n') c = ' ';
        }
        log("response " + utf8(uri) + " " + std::to_string(response->status) +
            " bytes=" + std::to_string(stat.cbSize.QuadPart) + " headers=" + headers);
    }

// The body of a method the launcher's tests don't need: it overrides the declaration, so the class
// can be instantiated, and reports E_NOTIMPL. It follows the parameter list with no semicolon, and
// the formatter runs the next declaration onto the same line; look for a working method's return
// type right after an FH_UNUSED().
#define FH_UNUSED(...)    \
    override {            \
        return E_NOTIMPL; \
    }
    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
        *settings = new Settings();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        Navigate(LPCWSTR uri) override {
        // Copied because the caller's string need not outlive this call, while the navigation runs
        // later from the queue.
        std::wstring target(uri);
        defer([this, target] {
            bool allowed = navigate(target, false);
            log("navigate " + utf8(target) + (allowed ? " allowed" : " cancelled"));
            // A cancelled navigation ends here: nothing is requested, and the script keeps waiting
            // for the first navigation that is allowed.
            if (!allowed) return;
            request(target);
            // Set before the script is queued and never cleared, so later navigations don't play
            // it again.
            if (!scripted) {
                scripted = true;
                run_script(this);
            }
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                               EventToken* t) override {
        return navigation.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventToken)
        FH_UNUSED() HRESULT STDMETHODCALLTYPE add_ContentLoading(IUnknown*, EventToken*)
            FH_UNUSED() HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventToken)
                FH_UNUSED() HRESULT STDMETHODCALLTYPE add_SourceChanged(IUnknown*, EventToken*)
                    FH_UNUSED() HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventToken)
                        FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_HistoryChanged(IUnknown*, EventToken*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        remove_HistoryChanged(EventToken) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_NavigationCompleted(IUnknown*, EventToken*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        remove_NavigationCompleted(EventToken) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                    EventToken* t) override {
        return frame_navigation.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventToken)
        FH_UNUSED() HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(IUnknown*, EventToken*)
            FH_UNUSED() HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventToken)
                FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_ScriptDialogOpening(IUnknown*, EventToken*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        remove_ScriptDialogOpening(EventToken) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_PermissionRequested(IUnknown*, EventToken*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        remove_PermissionRequested(EventToken) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_ProcessFailed(IUnknown*, EventToken*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        remove_ProcessFailed(EventToken) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        AddScriptToExecuteOnDocumentCreated(
            LPCWSTR script,
            ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
        std::string text = text_of(script);
        // Logs only whether the script is the launcher's bridge, told by both names being in it,
        // as the whole text would swamp the log.
        bool bridge = text.find("__FERNHAULERS__") != std::string::npos &&
                      text.find("chrome.webview") != std::string::npos;
        log(std::string("document-script ") + (bridge ? "bridge" : "other"));
        if (handler) {
            // The queue holds a bare pointer, so this reference keeps the handler alive until its
            // deferred call; the Release after Invoke balances it. The environment and controller
            // completions below do the same.
            handler->AddRef();
            defer([handler] {
                handler->Invoke(S_OK, L"1");
                handler->Release();
            });
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR)
        FH_UNUSED() HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, IUnknown*) override {
        // The script is logged, not run, and no completion is reported.
        log("execute " + text_of(script));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CapturePreview(int, IStream*, IUnknown*)
        FH_UNUSED() HRESULT STDMETHODCALLTYPE Reload() FH_UNUSED() HRESULT STDMETHODCALLTYPE
        PostWebMessageAsJson(LPCWSTR json) override {
        log("posted " + text_of(json));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override {
        // A tag different from "posted" lets a test tell a string message from a JSON one.
        log("posted-string " + text_of(text));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                                     EventToken* t) override {
        return messages.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventToken)
        FH_UNUSED() HRESULT STDMETHODCALLTYPE
        CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR, IUnknown*)
            FH_UNUSED() HRESULT STDMETHODCALLTYPE
        get_BrowserProcessId(UINT32*) FH_UNUSED() HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL*)
            FH_UNUSED() HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL*)
                FH_UNUSED() HRESULT STDMETHODCALLTYPE GoBack() FH_UNUSED() HRESULT STDMETHODCALLTYPE
        GoForward() FH_UNUSED() HRESULT STDMETHODCALLTYPE
        GetDevToolsProtocolEventReceiver(LPCWSTR, IUnknown**) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        Stop() FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h,
                               EventToken* t) override {
        return new_window.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventToken)
        FH_UNUSED() HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(IUnknown*, EventToken*)
            FH_UNUSED() HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventToken)
                FH_UNUSED() HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR*)
                    FH_UNUSED() HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR, VARIANT*)
                        FH_UNUSED() HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR)
                            FH_UNUSED() HRESULT STDMETHODCALLTYPE OpenDevToolsWindow()
                                FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_ContainsFullScreenElementChanged(IUnknown*, EventToken*)
            FH_UNUSED() HRESULT STDMETHODCALLTYPE
        remove_ContainsFullScreenElementChanged(EventToken) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        get_ContainsFullScreenElement(BOOL*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* h,
                                 EventToken* t) override {
        return resources.add(h, t);
    }
    HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventToken)
        FH_UNUSED() HRESULT STDMETHODCALLTYPE
        AddWebResourceRequestedFilter(LPCWSTR uri, int context) override {
        // The filter's text and context are logged for tests to compare; View::request calls the
        // handlers whether or not a filter matches.
        log("filter " + text_of(uri) + " context=" + std::to_string(context));
        return S_OK;
    }
};

class Controller final : public ComObject<ICoreWebView2Controller2> {
  public:
    // The view keeps the parent window because the script's "resize" and "report" lines find the
    // host's top-level window through it.
    explicit Controller(HWND parent) : view_(new View()) { view_->parent = parent; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override {
        // The class is built on the second version of the interface, so a request for the first
        // one is answered here with the base pointer; anything else is left to ComObject.
        if (IsEqualGUID(asked, ICoreWebView2Controller::iid)) {
            *object = static_cast<ICoreWebView2Controller*>(this);
            AddRef();
            return S_OK;
        }
        return ComObject<ICoreWebView2Controller2>::QueryInterface(asked, object);
    }
    HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        put_IsVisible(BOOL visible) override {
        log(std::string("visible ") + (visible ? "1" : "0"));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Bounds(RECT*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        put_Bounds(RECT bounds) override {
        // Logged as position and size, not as edges: left 10, top 20, right 810, bottom 620 gives
        // "bounds 10 20 800 600".
        log("bounds " + std::to_string(bounds.left) + " " + std::to_string(bounds.top) + " " +
            std::to_string(bounds.right - bounds.left) + " " +
            std::to_string(bounds.bottom - bounds.top));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ZoomFactor(double*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        put_ZoomFactor(double) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_ZoomFactorChanged(IUnknown*, EventToken*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        remove_ZoomFactorChanged(EventToken) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        SetBoundsAndZoomFactor(RECT, double) FH_UNUSED() HRESULT STDMETHODCALLTYPE MoveFocus(int)
            FH_UNUSED() HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(IUnknown*, EventToken*)
                FH_UNUSED() HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventToken)
                    FH_UNUSED() HRESULT STDMETHODCALLTYPE add_GotFocus(IUnknown*, EventToken*)
                        FH_UNUSED() HRESULT STDMETHODCALLTYPE remove_GotFocus(EventToken)
                            FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_LostFocus(IUnknown*, EventToken*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        remove_LostFocus(EventToken) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        add_AcceleratorKeyPressed(IUnknown*, EventToken*) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        remove_AcceleratorKeyPressed(EventToken) FH_UNUSED() HRESULT STDMETHODCALLTYPE
        get_ParentWindow(HWND*) FH_UNUSED() HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND)
            FH_UNUSED() HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged()
                FH_UNUSED() HRESULT STDMETHODCALLTYPE Close() FH_UNUSED() HRESULT STDMETHODCALLTYPE
        get_CoreWebView2(ICoreWebView2** view) override {
        // Every call gives the same view, with a reference for the caller, so handlers and
        // settings are always applied to the one the script plays on.
        view_->AddRef();
        *view = view_.get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(Color*)
        FH_UNUSED() HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color color) override {
        // Alpha comes first, then red, green and blue.
        log("background " + std::to_string(color.a) + " " + std::to_string(color.r) + " " +
            std::to_string(color.g) + " " + std::to_string(color.b));
        return S_OK;
    }

  private:
    Ref<View> view_;
};

class Environment final : public ComObject<ICoreWebView2Environment> {
  public:
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
        // The title is read at once, not in the deferred part, so the log shows which window the
        // host passed as it was at the time of the call. Longer titles are cut at 255 characters.
        wchar_t title[256] = {};
        GetWindowTextW(parent, title, 256);
        log("controller parent=" + utf8(title));
        handler->AddRef();
        defer([parent, handler] {
            // This reference ends with the task, so the host must take its own inside Invoke if
            // the controller and its view are to live on.
            Ref<ICoreWebView2Controller2> controller(new Controller(parent));
            handler->Invoke(S_OK, controller.get());
            handler->Release();
        });
        return S_OK;
    }
    // The reason phrase is accepted and ignored; null headers count as none.
    HRESULT STDMETHODCALLTYPE
    CreateWebResourceResponse(IStream* content, int status, LPCWSTR, LPCWSTR headers,
                              ICoreWebView2WebResourceResponse** response) override {
        *response = new Response(content, status, headers ? headers : L"");
        return S_OK;
    }
};

// The page and its user, one line of the script at a time, each after the host has dealt
// with what the line before it caused.
void run_script(View* view) {
    std::wstring path = variable(L"FERNHAULERS_DOUBLE_SCRIPT");
    // With no script set, the view just loads its first page and then stays quiet.
    if (path.empty()) return;
    std::ifstream in(path.c_str());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // All lines are queued in one go, each with its own copy of the text. Anything the host
        // defers while a line runs, such as a call to Navigate, therefore lands behind the lines
        // still waiting.
        defer([view, line] {
            // Splits at the first space: "resize 800 600" gives the verb "resize" and the rest
            // "800 600". A line without a space is all verb, with an empty rest, as "report" is.
            auto space = line.find(' ');
            std::string verb = line.substr(0, space);
            std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
            if (verb == "navigate" || verb == "frame") {
                // Only the host's decision is logged; unlike View's Navigate, an allowed
                // navigation is not followed by a resource request. A script that wants one says
                // so with a "request" line.
                bool allowed = view->navigate(utf16(rest), verb == "frame");
                log(verb + " " + rest + (allowed ? " allowed" : " cancelled"));
            } else if (verb == "new-window") {
                Ref<NewWindowArgs> args(new NewWindowArgs(utf16(rest)));
                for (auto& handler : view->new_window.list)
                    handler->Invoke(view, args.get());
                log("new-window " + rest + " handled=" + (args->handled() ? "1" : "0") +
                    " window=" + (args->window() ? "1" : "0"));
            } else if (verb == "request") {
                view->request(utf16(rest));
            } else if (verb == "message") {
                // The source ends at the first space and everything after it is the JSON, which
                // may contain spaces itself.
                auto split = rest.find(' ');
                Ref<MessageArgs> args(
                    new MessageArgs(utf16(rest.substr(0, split)), utf16(rest.substr(split + 1))));
                for (auto& handler : view->messages.list)
                    handler->Invoke(view, args.get());
            } else if (verb == "resize") {
                int width = 0;
                int height = 0;
                std::sscanf(rest.c_str(), "%d %d", &width, &height);
                // Resizes the top-level window, as the view's parent may be a child of it, and
                // leaves position, stacking order and activation alone. The host learns of it
                // through its ordinary window messages, so its new bounds show up in the log.
                SetWindowPos(GetAncestor(view->parent, GA_ROOT), nullptr, 0, 0, width, height,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            } else if (verb == "report") {
                HWND root = GetAncestor(view->parent, GA_ROOT);
                RECT frame{};
                GetWindowRect(root, &frame);
                MONITORINFO monitor{};
                // GetMonitorInfoW fails unless the structure's size is filled in beforehand.
                monitor.cbSize = sizeof(monitor);
                GetMonitorInfoW(MonitorFromWindow(root, MONITOR_DEFAULTTONEAREST), &monitor);
                RECT work = monitor.rcWork;
                RECT client{};
                GetClientRect(root, &client);
                auto size = [](const RECT& r) {
                    return std::to_string(r.right - r.left) + " " +
                           std::to_string(r.bottom - r.top);
                };
                // Compares the window's outer rectangle with the monitor's work area exactly, all
                // four edges. It is reported apart from "zoomed" because a window can cover the
                // work area without being maximized, and the other way round.
                bool fills = EqualRect(&frame, &work) != FALSE;
                log("window " + std::to_string(frame.left) + " " + std::to_string(frame.top) + " " +
                    size(frame) + " client " + size(client) + " work " + std::to_string(work.left) +
                    " " + std::to_string(work.top) + " " + size(work) + " dpi " +
                    std::to_string(GetDpiForWindow(root)) + " visible " +
                    std::to_string(IsWindowVisible(root) ? 1 : 0) + " zoomed " +
                    std::to_string(IsZoomed(root) ? 1 : 0) + " iconic " +
                    std::to_string(IsIconic(root) ? 1 : 0) + " fills-work " +
                    std::to_string(fills ? 1 : 0) + " icon " +
                    std::to_string(GetClassLongPtrW(root, GCLP_HICON) != 0 ? 1 : 0));
            } else {
                // Logged, not skipped, so a mistyped verb in a script shows up in the test's log.
                log("unknown script line " + line);
            }
        });
    }
}

}  // namespace

// The entry point the host calls by name; extern "C" keeps that name free of C++ mangling. It
// returns S_OK before the environment exists, and the host receives it later through the handler,
// from its message loop.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(
        bool check_running_instance, int runtime_kind, LPCWSTR user_data_folder, IUnknown* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    log("environment check=" + std::to_string(check_running_instance ? 1 : 0) +
        " kind=" + std::to_string(runtime_kind) + " user-data=" + text_of(user_data_folder));
    Ref<ICoreWebView2EnvironmentOptions> given;
    // Options may be null or lack this interface; then given stays empty and no "arguments" line
    // is logged. Options without arguments log "(null)" or an empty text, so a test can tell the
    // cases apart.
    if (options)
        options->QueryInterface(ICoreWebView2EnvironmentOptions::iid,
                                reinterpret_cast<void**>(given.put()));
    if (given) {
        LPWSTR arguments = nullptr;
        given->get_AdditionalBrowserArguments(&arguments);
        log("arguments " + text_of(arguments));
        // The getter's string belongs to the caller, and CoTaskMemFree accepts null, so no check
        // is needed.
        CoTaskMemFree(arguments);
    }
    handler->AddRef();
    defer([handler] {
        Ref<ICoreWebView2Environment> environment(new Environment());
        handler->Invoke(S_OK, environment.get());
        handler->Release();
    });
    return S_OK;
}
