#include "shell/gtk/folder_picker.h"

namespace fh::shell::gtk {

namespace {

using Done = std::function<void(std::optional<std::string>)>;

void responded(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* done = static_cast<Done*>(data);
    std::optional<std::string> path;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            path = name;
            g_free(name);
        }
    }
    (*done)(std::move(path));
    delete done;
    g_object_unref(dialog);
}

}  // namespace

void pick_folder_async(GtkWindow* parent, const std::string& title, Done done) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select", "_Cancel");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    // Start from the home folder: a list of recent files is no help in finding a game folder.
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), g_get_home_dir());
    g_signal_connect(dialog, "response", G_CALLBACK(responded), new Done(std::move(done)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace fh::shell::gtk
