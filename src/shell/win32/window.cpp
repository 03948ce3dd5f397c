#include "shell/win32/window.h"

#include <dwmapi.h>
#include <shellapi.h>
#include <windowsx.h>

#include <deque>
#include <mutex>

#include "platform/windows/error_text.h"
#include "shell/win32/folder_picker.h"
#include "shell/win32/frame.h"
#include "shell/win32/maximized.h"
#include "shell/win32/placement.h"

namespace fh::shell::win32 {

namespace {

constexpr const wchar_t* class_name = L"FernhaulersMainWindow";
constexpr const wchar_t* band_class_name = L"FernhaulersTopEdge";
constexpr UINT run_tasks = WM_APP + 1;
// The page's dark background, shown until it paints.
constexpr COLORREF background = RGB(14, 14, 15);

// Guards the queue and task_window together, so a task can't slip in between the window's end and
// the clearing of the queue.
std::mutex tasks_lock;
std::deque<std::function<void()>> tasks;
HWND task_window = nullptr;  // guarded by tasks_lock

// Falls back to 96 when there is no window or the system reports 0, so scaled() then returns
// logical sizes unchanged.
UINT dpi_of(HWND hwnd) {
    UINT dpi = hwnd ? GetDpiForWindow(hwnd) : 0;
    return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// Windows' text size (Settings, Accessibility, Text size), which the web view zooms its page
// by together with the display scale; 1 for 100 %.
double text_size_setting() {
    DWORD percent = 0;
    DWORD size = sizeof(percent);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility", L"TextScaleFactor",
                     RRF_RT_REG_DWORD, nullptr, &percent, &size) != ERROR_SUCCESS) {
        return 1;
    }
    return percent / 100.0;
}

RECT work_area(HWND hwnd) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

MonitorArea monitor_area(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(monitor, &info);
    MonitorArea area{info.rcMonitor, info.rcWork};
    // An auto-hiding task bar leaves the work area whole; only then is the shell asked.
    if (!EqualRect(&info.rcMonitor, &info.rcWork)) return area;
    for (UINT edge : {ABE_LEFT, ABE_TOP, ABE_RIGHT, ABE_BOTTOM}) {
        APPBARDATA bar{};
        bar.cbSize = sizeof(bar);
        bar.uEdge = edge;
        bar.rc = info.rcMonitor;
        if (SHAppBarMessage(ABM_GETAUTOHIDEBAREX, &bar) != 0) area.auto_hide_edges |= 1u << edge;
    }
    return area;
}

MonitorArea primary_monitor() {
    return monitor_area(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

// The page's top edge, which resizes the window: a child over the web view, all but clear,
// that answers as the frame's top border and hands presses to the main window.
LRESULT CALLBACK top_edge(HWND band, UINT message, WPARAM w, LPARAM l) {
    HWND window = GetParent(band);
    switch (message) {
        case WM_NCHITTEST:
            return SendMessageW(window, WM_NCHITTEST, w, l);
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            return SendMessageW(window, message, w, l);
        case WM_ERASEBKGND:
            return 1;
        default:
            return DefWindowProcW(band, message, w, l);
    }
}

}  // namespace

std::string MainWindow::create(const std::wstring& title, HICON large_icon, HICON small_icon) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hIcon = large_icon;
    window_class.hIconSm = small_icon;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = CreateSolidBrush(background);
    window_class.lpszClassName = class_name;
    if (RegisterClassExW(&window_class) == 0) return platform::last_error_text();
    WNDCLASSEXW band_class{};
    band_class.cbSize = sizeof(band_class);
    band_class.lpfnWndProc = top_edge;
    band_class.hInstance = instance;
    band_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    band_class.lpszClassName = band_class_name;
    RegisterClassExW(&band_class);

    hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, class_name, title.c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                            initial_layout.width, initial_layout.height, nullptr, nullptr, instance,
                            this);
    if (hwnd_ == nullptr) return platform::last_error_text();
    {
        std::lock_guard lock(tasks_lock);
        task_window = hwnd_;
    }
    // The system's shadow around a window without a frame.
    MARGINS shadow{0, 0, 0, 1};
    DwmExtendFrameIntoClientArea(hwnd_, &shadow);

    // Over the page, so above the web view's window, all but clear (1 of 255).
    top_edge_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_NOACTIVATE, band_class_name, L"", WS_CHILD, 0,
                                0, 0, 0, hwnd_, nullptr, instance, nullptr);
    if (top_edge_) SetLayeredWindowAttributes(top_edge_, 0, 1, LWA_ALPHA);

    // Sized for the monitor the window came up on, its page no larger than the work area, and
    // grown with the text size, so the page's layout keeps its room.
    RECT work = work_area(hwnd_);
    UINT dpi = dpi_of(hwnd_);
    text_scale_ = text_size_setting();
    sizes_ = window_sizes(
        text_scale_,
        {MulDiv(work.right - work.left, USER_DEFAULT_SCREEN_DPI, static_cast<int>(dpi)),
         MulDiv(work.bottom - work.top, USER_DEFAULT_SCREEN_DPI, static_cast<int>(dpi))});
    RECT place = around(first_place(work, dpi, sizes_), frame_for(dpi));
    // The frame change makes the system ask for the client area again; without it the first
    // size still counts the frame that WM_NCCALCSIZE removes.
    SetWindowPos(hwnd_, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return {};
}

void MainWindow::show() {
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
    SetForegroundWindow(hwnd_);
}

void MainWindow::hide() {
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

RECT MainWindow::content_bounds() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    return client;
}

void MainWindow::place_top_edge() {
    if (!top_edge_) return;
    if (IsZoomed(hwnd_) || IsIconic(hwnd_)) {
        ShowWindow(top_edge_, SW_HIDE);
        return;
    }
    RECT client = content_bounds();
    // Above the web view's window, which the runtime makes after this one.
    SetWindowPos(top_edge_, HWND_TOP, 0, 0, client.right, frame_for(dpi_of(hwnd_)).top_band,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

bool MainWindow::shown() const {
    return hwnd_ && IsWindowVisible(hwnd_) && !IsIconic(hwnd_);
}

void MainWindow::check_shown() {
    bool now = shown();
    if (now == was_shown_) return;
    was_shown_ = now;
    if (shown_changed_) shown_changed_(now);
}

void MainWindow::minimize() {
    if (hwnd_) ShowWindow(hwnd_, SW_MINIMIZE);
}

void MainWindow::close() {
    // Posted, not sent, so the caller returns before the window starts to close.
    if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void MainWindow::start_move() {
    // GetAsyncKeyState reads the physical buttons; with the buttons swapped the primary one,
    // which the page's drag started on, is the physical right button.
    int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    if (!hwnd_ || (GetAsyncKeyState(primary) & 0x8000) == 0) return;
    ReleaseCapture();
    SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void MainWindow::toggle_maximized() {
    if (hwnd_) ShowWindow(hwnd_, IsZoomed(hwnd_) ? SW_RESTORE : SW_MAXIMIZE);
}

void MainWindow::pick_folder(const std::string& title,
                             std::function<void(std::optional<std::string>)> done) {
    done(win32::pick_folder(hwnd_, title));
}

void MainWindow::open_system_menu() {
    if (!hwnd_) return;
    HMENU menu = GetSystemMenu(hwnd_, FALSE);
    if (menu == nullptr) return;
    // The entries a framed window's menu would offer in this state.
    bool zoomed = IsZoomed(hwnd_) != FALSE;
    bool iconic = IsIconic(hwnd_) != FALSE;
    auto enable = [menu](UINT command, bool on) {
        EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(SC_RESTORE, zoomed || iconic);
    enable(SC_MOVE, !zoomed && !iconic);
    enable(SC_SIZE, !zoomed && !iconic);
    enable(SC_MINIMIZE, !iconic);
    enable(SC_MAXIMIZE, !zoomed);
    enable(SC_CLOSE, true);
    RECT frame{};
    GetWindowRect(hwnd_, &frame);
    UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTBUTTON |
                 (GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    int x = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? frame.right : frame.left;
    BOOL command = TrackPopupMenu(menu, flags, x, frame.top, 0, hwnd_, nullptr);
    if (command != 0) PostMessageW(hwnd_, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
}

void MainWindow::unminimize() {
    // SW_RESTORE would also shrink a maximised window, hence the check for a minimised one.
    if (hwnd_ && IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
}

void MainWindow::present() {
    if (!hwnd_) return;
    unminimize();
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
}

void MainWindow::keep_above(bool on) {
    if (hwnd_) {
        SetWindowPos(hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void MainWindow::request_attention() {
    if (!hwnd_) return;
    FLASHWINFO flash{};
    flash.cbSize = sizeof(flash);
    flash.hwnd = hwnd_;
    // Flashes the caption and the taskbar button until the window comes to the foreground.
    flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
    FlashWindowEx(&flash);
}

void MainWindow::post(std::function<void()> task) {
    std::lock_guard lock(tasks_lock);
    if (task_window == nullptr) return;
    bool first = tasks.empty();
    tasks.push_back(std::move(task));
    // Only the first task into an empty queue posts a message, since one run_tasks takes
    // everything queued. Three quick posts therefore cost one message.
    if (first) PostMessageW(task_window, run_tasks, 0, 0);
}

LRESULT CALLBACK MainWindow::procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    // WM_NCCREATE carries the object's pointer. Messages that come before it, such as the first
    // WM_GETMINMAXINFO, find no pointer and get the default handling.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
        auto* window = static_cast<MainWindow*>(create->lpCreateParams);
        window->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window == nullptr) return DefWindowProcW(hwnd, message, w, l);
    return window->handle(message, w, l);
}

LRESULT MainWindow::hit_test(LPARAM l) const {
    POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    RECT window{};
    GetWindowRect(hwnd_, &window);
    if (IsZoomed(hwnd_)) return PtInRect(&window, point) ? HTCLIENT : HTNOWHERE;
    RECT page = content_bounds();
    MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&page), 2);
    return frame_hit(window, page, frame_for(dpi_of(hwnd_)), point);
}

LRESULT MainWindow::handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_NCCALCSIZE:
            if (w == TRUE) {
                // No caption, and the page is the client area. A maximised window may hang
                // over its monitor's edges, so the page keeps to the work area of the monitor
                // it is going to, which the proposed rectangle names.
                auto* sizes = reinterpret_cast<NCCALCSIZE_PARAMS*>(l);
                if (IsZoomed(hwnd_)) {
                    sizes->rgrc[0] = maximized_area(
                        monitor_area(MonitorFromRect(&sizes->rgrc[0], MONITOR_DEFAULTTONEAREST)));
                } else {
                    // The resize borders stay outside the page, where Windows draws them clear.
                    Frame frame = frame_for(dpi_of(hwnd_));
                    sizes->rgrc[0].left += frame.insets.left;
                    sizes->rgrc[0].right -= frame.insets.right;
                    sizes->rgrc[0].bottom -= frame.insets.bottom;
                }
                return 0;
            }
            break;
        case WM_NCHITTEST:
            return hit_test(l);
        case WM_NCACTIVATE:
            // Keeps the system from drawing a frame when focus moves.
            return TRUE;
        case WM_GETMINMAXINFO: {
            // The system asks for these on every resize, the player's own and SetWindowPos's.
            auto* limits = reinterpret_cast<MINMAXINFO*>(l);
            // The minimum is the page's; the system measures the window with its borders.
            SIZE least = minimum_size(work_area(hwnd_), dpi_of(hwnd_), sizes_.minimum);
            Frame frame = frame_for(dpi_of(hwnd_));
            limits->ptMinTrackSize = {least.cx + frame.insets.left + frame.insets.right,
                                      least.cy + frame.insets.top + frame.insets.bottom};
            auto place =
                maximized_place(primary_monitor(),
                                monitor_area(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST)));
            limits->ptMaxPosition = place.position;
            limits->ptMaxSize = place.size;
            return 0;
        }
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(l);
            SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            // The web view's place on the screen changes with the scale even where the
            // window's corner stays.
            if (moved_) moved_();
            return 0;
        }
        case WM_MOVE:
        case WM_MOVING:
            if (moved_) moved_();
            break;
        case WM_ACTIVATE:
            // Activated and not minimised: the focus goes to the page rather than to this
            // window, which has no keys of its own.
            if (focused_ && LOWORD(w) != WA_INACTIVE && HIWORD(w) == 0) {
                focused_();
                return 0;
            }
            break;
        case WM_SETFOCUS:
            if (focused_) {
                focused_();
                return 0;
            }
            break;
        case WM_SIZE:
            if (resized_ && w != SIZE_MINIMIZED) resized_(content_bounds());
            place_top_edge();
            check_shown();
            return 0;
        case WM_WINDOWPOSCHANGED: {
            // Shown or hidden; WM_SIZE and WM_MOVE still come from DefWindowProc.
            LRESULT result = DefWindowProcW(hwnd_, message, w, l);
            check_shown();
            return result;
        }
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(hwnd_, &client);
            HBRUSH brush = CreateSolidBrush(background);
            FillRect(reinterpret_cast<HDC>(w), &client, brush);
            DeleteObject(brush);
            return 1;
        }
        case run_tasks: {
            // One task per message, the next one asked for before this one runs: a task that
            // runs a modal loop (a dialog, a window move) lets the tasks after it run inside
            // that loop, still in their order.
            std::function<void()> task;
            {
                std::lock_guard lock(tasks_lock);
                if (tasks.empty()) return 0;
                task = std::move(tasks.front());
                tasks.pop_front();
                if (!tasks.empty()) PostMessageW(hwnd_, run_tasks, 0, 0);
            }
            task();
            return 0;
        }
        case WM_DESTROY: {
            {
                std::lock_guard lock(tasks_lock);
                task_window = nullptr;
                tasks.clear();
            }
            hwnd_ = nullptr;
            if (destroyed_) destroyed_();
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, w, l);
}

}  // namespace fh::shell::win32
