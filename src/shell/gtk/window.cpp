#include "shell/gtk/window.h"

#include <gdk/gdkx.h>

#include "shell/assets.h"
#include "shell/gtk/folder_picker.h"
#include "shell/gtk/keys.h"
#include "shell/gtk/resize_edges.h"
#include "shell/window_size.h"

namespace fh::shell::gtk {

namespace {

// The dark theme's page background, shown until the page paints.
constexpr GdkRGBA background{14 / 255.0, 14 / 255.0, 15 / 255.0, 1.0};

WebKitSettings* lean_settings(const Config& config) {
    // Only what the page uses: no WebGL, audio or media pipelines, no page cache for a
    // single page; the inspector only in development builds.
    return webkit_settings_new_with_settings(
        "enable-webgl", FALSE, "enable-webaudio", FALSE, "enable-media", FALSE,
        "enable-mediasource", FALSE, "enable-media-stream", FALSE, "enable-encrypted-media", FALSE,
        "enable-page-cache", FALSE, "enable-site-specific-quirks", FALSE,
        "enable-back-forward-navigation-gestures", FALSE,
        "javascript-can-open-windows-automatically", FALSE, "enable-developer-extras",
        config.development ? TRUE : FALSE, nullptr);
}

void set_icon(GtkWindow* window) {
    const Asset* icon = find_asset("/icon.png");
    if (icon == nullptr) return;
    auto bytes = unpack(*icon);
    if (!bytes) return;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes->data()),
                                bytes->size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
        gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader));
    } else {
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
}

// The desktop's text scale, as WebKit takes it to zoom its pages: the screen's font resolution
// over the standard 96 dots per inch (GNOME's large text through Xft/DPI, and GDK_DPI_SCALE).
double text_scale(GdkScreen* screen) {
    double dpi = gdk_screen_get_resolution(screen);
    return dpi > 0 ? dpi / 96 : 1;
}

Size work_area(GdkScreen* screen) {
    GdkDisplay* display = gdk_screen_get_display(screen);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return {};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.width, area.height};
}

// Whether GTK can draw a window's shadow beside it: a compositor runs and, under X, the window
// manager takes the shadow's extents as outside the window.
bool shadows_drawn(GdkScreen* screen) {
    if (!gdk_screen_is_composited(screen)) return false;
    if (!GDK_IS_X11_SCREEN(screen)) return true;
    return gdk_x11_screen_supports_net_wm_hint(screen,
                                               gdk_atom_intern_static_string("_GTK_FRAME_EXTENTS"));
}

// Where shadows can be drawn, GTK draws the frameless window's drop shadow itself, with its
// resize borders in it, once the window has a title bar of its own: an empty one here, since
// the page draws the title bar. Square corners, as the page's are. Elsewhere the window has
// no frame at all (a compositor without such a window manager shadows it by itself).
void frame(GtkWindow* window) {
    if (!shadows_drawn(gtk_window_get_screen(window))) {
        gtk_window_set_decorated(window, FALSE);
        return;
    }
    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_no_show_all(bar, TRUE);
    gtk_window_set_titlebar(window, bar);
    GtkCssProvider* style = gtk_css_provider_new();
    gtk_css_provider_load_from_data(style, "decoration { border-radius: 0; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                   GTK_STYLE_PROVIDER(style),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(style);
}

}  // namespace

MainWindow::MainWindow(const Config& config, WebKitWebContext* context,
                       WebKitUserContentManager* content, bool automation) {
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window_, config.product_name.c_str());
    frame(window_);
    gtk_window_set_resizable(window_, TRUE);
    GdkScreen* screen = gtk_window_get_screen(window_);
    double desktop_text = text_scale(screen);
    WindowSizes sizes = window_sizes(desktop_text, work_area(screen));
    gtk_window_set_default_size(window_, sizes.initial.width, sizes.initial.height);
    GdkGeometry hints{};
    hints.min_width = sizes.minimum.width;
    hints.min_height = sizes.minimum.height;
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    set_icon(window_);

    WebKitSettings* settings = lean_settings(config);
    view_ = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, "settings",
        settings, "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
    g_object_unref(settings);
    webkit_web_view_set_background_color(view_, &background);
    // WebKit zooms the page by the text scale itself; this makes the zoom the one the
    // window's sizes were made for.
    webkit_web_view_set_zoom_level(view_, sizes.zoom / desktop_text);
    gtk_container_add(GTK_CONTAINER(window_), with_resize_edges(window_, GTK_WIDGET(view_)));

    g_signal_connect(view_, "button-press-event", G_CALLBACK(remember_press), this);
    g_signal_connect(view_, "key-press-event",
                     G_CALLBACK(+[](WebKitWebView* view, GdkEventKey* event, gpointer) -> gboolean {
                         const char* command = editing_command(
                             event->keyval, static_cast<GdkModifierType>(event->state));
                         if (command == nullptr) return FALSE;
                         webkit_web_view_execute_editing_command(view, command);
                         return TRUE;
                     }),
                     nullptr);
    // The page's window.close() and the end of an automation session close the window.
    g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_);
    g_signal_connect(window_, "destroy", G_CALLBACK(destroyed), this);
    // An attention request lasts until the player comes to the window.
    g_signal_connect(window_, "focus-in-event",
                     G_CALLBACK(+[](GtkWindow* w, GdkEvent*, gpointer) -> gboolean {
                         gtk_window_set_urgency_hint(w, FALSE);
                         return FALSE;
                     }),
                     nullptr);
}

gboolean MainWindow::remember_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    if (event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS) {
        window->pressed_ = event->button == GDK_BUTTON_PRIMARY;
        window->press_x_ = event->x_root;
        window->press_y_ = event->y_root;
        window->press_time_ = event->time;
    }
    return FALSE;
}

void MainWindow::destroyed(GtkWidget*, gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    window->window_ = nullptr;
    window->view_ = nullptr;
    if (window->destroyed_) window->destroyed_();
}

void MainWindow::load(const std::string& uri) {
    if (view_) webkit_web_view_load_uri(view_, uri.c_str());
}

void MainWindow::show() {
    if (!window_) return;
    gtk_widget_show_all(GTK_WIDGET(window_));
    gtk_window_present(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void MainWindow::evaluate(const std::string& script) {
    if (!view_) return;
    webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

void MainWindow::minimize() {
    if (window_) gtk_window_iconify(window_);
}

void MainWindow::close() {
    if (window_) gtk_window_close(window_);
}

void MainWindow::start_move() {
    if (!window_ || !pressed_) return;
    gtk_window_begin_move_drag(window_, GDK_BUTTON_PRIMARY, static_cast<gint>(press_x_),
                               static_cast<gint>(press_y_), press_time_);
}

void MainWindow::toggle_maximized() {
    if (!window_) return;
    if (gtk_window_is_maximized(window_)) {
        gtk_window_unmaximize(window_);
    } else {
        gtk_window_maximize(window_);
    }
}

void MainWindow::pick_folder(const std::string& title,
                             std::function<void(std::optional<std::string>)> done) {
    pick_folder_async(window_, title, std::move(done));
}

void MainWindow::unminimize() {
    if (window_) gtk_window_deiconify(window_);
}

void MainWindow::present() {
    if (window_) gtk_window_present(window_);
}

void MainWindow::hide() {
    if (window_) gtk_widget_hide(GTK_WIDGET(window_));
}

void MainWindow::focus() {
    if (!window_) return;
    gtk_window_present(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void MainWindow::keep_above(bool on) {
    if (window_) gtk_window_set_keep_above(window_, on ? TRUE : FALSE);
}

void MainWindow::request_attention() {
    if (window_) gtk_window_set_urgency_hint(window_, TRUE);
}

}  // namespace fh::shell::gtk
