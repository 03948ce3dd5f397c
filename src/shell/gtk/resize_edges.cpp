#include "shell/gtk/resize_edges.h"

#include <array>

namespace fh::shell::gtk {

namespace {

// As deep as the Windows window's band; a corner reaches this far along each edge.
constexpr int band = 4;
constexpr int corner = 16;

enum class Side { top, bottom, left, right };

struct Band {
    GtkWindow* window;
    Side side;
};

// Which edge a point of a band stands for, in the band's own coordinates.
GdkWindowEdge edge_at(const Band& b, GtkWidget* widget, double x, double y) {
    int width = gtk_widget_get_allocated_width(widget);
    int height = gtk_widget_get_allocated_height(widget);
    switch (b.side) {
        case Side::top:
            return x < corner            ? GDK_WINDOW_EDGE_NORTH_WEST
                   : x >= width - corner ? GDK_WINDOW_EDGE_NORTH_EAST
                                         : GDK_WINDOW_EDGE_NORTH;
        case Side::bottom:
            return x < corner            ? GDK_WINDOW_EDGE_SOUTH_WEST
                   : x >= width - corner ? GDK_WINDOW_EDGE_SOUTH_EAST
                                         : GDK_WINDOW_EDGE_SOUTH;
        case Side::left:
            return y < corner             ? GDK_WINDOW_EDGE_NORTH_WEST
                   : y >= height - corner ? GDK_WINDOW_EDGE_SOUTH_WEST
                                          : GDK_WINDOW_EDGE_WEST;
        case Side::right:
            return y < corner             ? GDK_WINDOW_EDGE_NORTH_EAST
                   : y >= height - corner ? GDK_WINDOW_EDGE_SOUTH_EAST
                                          : GDK_WINDOW_EDGE_EAST;
    }
    return GDK_WINDOW_EDGE_SOUTH_EAST;
}

const char* cursor_name(GdkWindowEdge edge) {
    switch (edge) {
        case GDK_WINDOW_EDGE_NORTH_WEST:
            return "nw-resize";
        case GDK_WINDOW_EDGE_NORTH:
            return "n-resize";
        case GDK_WINDOW_EDGE_NORTH_EAST:
            return "ne-resize";
        case GDK_WINDOW_EDGE_WEST:
            return "w-resize";
        case GDK_WINDOW_EDGE_EAST:
            return "e-resize";
        case GDK_WINDOW_EDGE_SOUTH_WEST:
            return "sw-resize";
        case GDK_WINDOW_EDGE_SOUTH:
            return "s-resize";
        case GDK_WINDOW_EDGE_SOUTH_EAST:
            return "se-resize";
    }
    return "default";
}

gboolean hovered(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
    const auto* b = static_cast<const Band*>(data);
    GdkWindow* surface = gtk_widget_get_window(widget);
    GdkCursor* cursor = gdk_cursor_new_from_name(
        gdk_window_get_display(surface), cursor_name(edge_at(*b, widget, event->x, event->y)));
    gdk_window_set_cursor(surface, cursor);
    if (cursor) g_object_unref(cursor);
    return TRUE;
}

gboolean pressed(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    const auto* b = static_cast<const Band*>(data);
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return TRUE;
    gtk_window_begin_resize_drag(b->window, edge_at(*b, widget, event->x, event->y),
                                 static_cast<gint>(event->button), static_cast<gint>(event->x_root),
                                 static_cast<gint>(event->y_root), event->time);
    return TRUE;
}

GtkWidget* make_band(GtkWindow* window, Side side) {
    GtkWidget* area = gtk_event_box_new();
    // Its own input window above the page, so the page neither sees these presses nor
    // resets the cursor the band shows.
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(area), TRUE);
    gtk_event_box_set_above_child(GTK_EVENT_BOX(area), TRUE);
    gtk_widget_set_app_paintable(area, TRUE);
    gtk_widget_add_events(area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK);
    bool horizontal = side == Side::top || side == Side::bottom;
    gtk_widget_set_size_request(area, horizontal ? -1 : band, horizontal ? band : -1);
    gtk_widget_set_halign(area, horizontal           ? GTK_ALIGN_FILL
                                : side == Side::left ? GTK_ALIGN_START
                                                     : GTK_ALIGN_END);
    gtk_widget_set_valign(area, !horizontal         ? GTK_ALIGN_FILL
                                : side == Side::top ? GTK_ALIGN_START
                                                    : GTK_ALIGN_END);
    auto* data = new Band{window, side};
    g_signal_connect_data(
        area, "motion-notify-event", G_CALLBACK(hovered), data,
        +[](gpointer d, GClosure*) { delete static_cast<Band*>(d); }, GConnectFlags{});
    g_signal_connect(area, "button-press-event", G_CALLBACK(pressed), data);
    // Nothing of its own to draw: the page shows through.
    g_signal_connect(area, "draw",
                     G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer) -> gboolean { return TRUE; }),
                     nullptr);
    return area;
}

gboolean state_changed(GtkWidget*, GdkEventWindowState* event, gpointer overlay) {
    bool fixed =
        (event->new_window_state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) != 0;
    GList* children = gtk_container_get_children(GTK_CONTAINER(overlay));
    for (GList* child = children; child != nullptr; child = child->next) {
        if (GTK_IS_EVENT_BOX(child->data)) gtk_widget_set_visible(GTK_WIDGET(child->data), !fixed);
    }
    g_list_free(children);
    return FALSE;
}

}  // namespace

GtkWidget* with_resize_edges(GtkWindow* window, GtkWidget* content) {
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), content);
    for (Side side : std::array{Side::top, Side::bottom, Side::left, Side::right}) {
        GtkWidget* area = make_band(window, side);
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay), area);
    }
    g_signal_connect(window, "window-state-event", G_CALLBACK(state_changed), overlay);
    return overlay;
}

}  // namespace fh::shell::gtk
