#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "core/config.h"
#include "shell/engine.h"

namespace fh::shell::gtk {

// The launcher's one window and the web view inside it. Window-thread only; after the window
// is destroyed every operation does nothing.
class MainWindow final : public EngineWindow {
  public:
    MainWindow(const Config& config, WebKitWebContext* context, WebKitUserContentManager* content,
               bool automation);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    WebKitWebView* view() const { return view_; }
    bool alive() const { return window_ != nullptr; }
    // Called once, when the window is gone.
    void on_destroyed(std::function<void()> handler) { destroyed_ = std::move(handler); }

    void load(const std::string& uri);
    void show();
    void evaluate(const std::string& script);

    void minimize() override;
    void close() override;
    // A native move from the primary-button press the page is handling now.
    void start_move() override;
    void toggle_maximized() override;
    void pick_folder(const std::string& title,
                     std::function<void(std::optional<std::string>)> done) override;
    void unminimize() override;
    void present() override;
    void hide() override;
    void focus() override;
    void keep_above(bool on) override;
    void request_attention() override;

  private:
    static gboolean remember_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static void destroyed(GtkWidget*, gpointer self);

    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    std::function<void()> destroyed_;
    // The latest primary-button press on the web view, for native moves.
    bool pressed_ = false;
    double press_x_ = 0;
    double press_y_ = 0;
    guint32 press_time_ = 0;
};

}  // namespace fh::shell::gtk
