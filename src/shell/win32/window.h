#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/engine.h"
#include "shell/window_size.h"

namespace fh::shell::win32 {

// The launcher's one window: frameless, with the system's shadow, resizable from its edges,
// dark until the page paints. Window-thread only, except post().
class MainWindow final : public EngineWindow {
  public:
    MainWindow() = default;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates the window, hidden, centred on the work area of the monitor it comes up on.
    // Fails with the system's description.
    std::string create(const std::wstring& title, HICON large_icon, HICON small_icon);
    void show();

    HWND hwnd() const { return hwnd_; }
    // The zoom the web view adds to its own for Windows' text size (1 unless the screen is too
    // small for the whole text size).
    double page_zoom() const { return sizes_.zoom / text_scale_; }
    // The area the web view covers, in physical pixels of the client area.
    RECT content_bounds() const;
    // Keeps the page's top edge, which resizes the window where it has no border, over the
    // web view; again once the web view has made its window.
    void place_top_edge();
    // Called whenever the content bounds change, and when the window has gone.
    void on_resized(std::function<void(RECT)> handler) { resized_ = std::move(handler); }
    void on_destroyed(std::function<void()> handler) { destroyed_ = std::move(handler); }
    // Called when the window gets the keyboard focus or is activated, to hand the focus on.
    void on_focused(std::function<void()> handler) { focused_ = std::move(handler); }
    // Called with false when the window is minimised or hidden, with true when it is back.
    void on_shown(std::function<void(bool)> handler) { shown_changed_ = std::move(handler); }
    // Whether the window is on the screen: visible and not minimised.
    bool shown() const;
    // Called when the window moves on the screen or its monitor's scale changes.
    void on_moved(std::function<void()> handler) { moved_ = std::move(handler); }

    void minimize() override;
    void close() override;
    // A native move from the primary-button press the page is handling now.
    void start_move() override;
    // Maximised to the work area of its monitor, never over the task bar.
    void toggle_maximized() override;
    // The system's folder dialog, over this window; `done` is called before it returns.
    void pick_folder(const std::string& title,
                     std::function<void(std::optional<std::string>)> done) override;
    // The window's system menu (restore, move, size, minimise, maximise, close) at its
    // top-left corner, as Alt+Space opens it on a framed window.
    void open_system_menu();
    void unminimize() override;
    void present() override;
    void hide() override;
    // Activating the window hands the focus on to the web view.
    void focus() override { present(); }
    void keep_above(bool on) override;
    void request_attention() override;

    // Runs the task on the window thread after every task posted before it; from any thread.
    // Tasks posted after the window has gone are dropped.
    static void post(std::function<void()> task);

  private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    LRESULT hit_test(LPARAM l) const;

    HWND hwnd_ = nullptr;
    HWND top_edge_ = nullptr;
    double text_scale_ = 1;
    WindowSizes sizes_;
    std::function<void(RECT)> resized_;
    std::function<void()> destroyed_;
    std::function<void()> focused_;
    std::function<void()> moved_;
    std::function<void(bool)> shown_changed_;
    bool was_shown_ = false;
    // Tells the handler when shown() has changed.
    void check_shown();
};

}  // namespace fh::shell::win32
