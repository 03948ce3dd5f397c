#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

namespace fh::shell::gtk {

// Shows the system's folder chooser over `parent`; `done` gets the chosen folder, or nothing
// when the player cancels. Window thread only.
void pick_folder_async(GtkWindow* parent, const std::string& title,
                       std::function<void(std::optional<std::string>)> done);

}  // namespace fh::shell::gtk
