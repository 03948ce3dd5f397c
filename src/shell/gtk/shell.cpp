#include "shell/shell.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/commands.h"
#include "build_config.h"
#include "core/runtime.h"
#include "shell/bridge.h"
#include "shell/gtk/host.h"
#include "shell/gtk/profile.h"
#include "shell/gtk/rendering.h"
#include "shell/gtk/scheme.h"
#include "shell/gtk/window.h"
#include "shell/navigation.h"
#include "shell/shell_app.h"
#include "shell/site_policy.h"

namespace fh::shell {

namespace {

WebKitWebContext* make_context() {
    WebKitWebsiteDataManager* manager = nullptr;
    if (auto profile = gtk::web_profile()) {
        manager = webkit_website_data_manager_new("base-data-directory", profile->data.c_str(),
                                                  "base-cache-directory", profile->cache.c_str(),
                                                  nullptr);
    } else {
        // Nowhere to keep a profile: local storage lasts this run only.
        manager = webkit_website_data_manager_new_ephemeral();
    }
    auto* context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    // One page, whose views come and go: a small memory cache, so that a picture a view shows
    // again is reused as decoded (its answer allows it, shell::cache_control) rather than
    // fetched and decoded afresh on every visit, as without any cache.
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
    return context;
}

// Development builds talk to the stand-in site, whose certificate no system store knows and
// WebKit does not check against the build's CA file: without this the page's pictures from
// the site would not load. The site keeps its certificate beside its CA.
void trust_stand_in_site(WebKitWebContext* context, const Config& config) {
    if (!config.development || config.ca_file.empty()) return;
    auto file = std::filesystem::path(config.ca_file).parent_path() / "server.pem";
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(file.c_str(), &error);
    if (certificate == nullptr) {
        g_clear_error(&error);
        return;
    }
    auto host = site_host(config.site_url);
    if (!host.empty())
        webkit_web_context_allow_tls_certificate_for_host(context, certificate, host.c_str());
    g_object_unref(certificate);
}

// Only the launcher's own pages may be shown, and no new window.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A WebDriver session starts on the empty page.
    if (uri == nullptr || (!may_show(uri, gtk::app_origin) && g_strcmp0(uri, "about:blank") != 0)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

struct Startup {
    bool loaded = false;
    std::string failure;
};

struct AutomationTarget {
    const Config& config;
    gtk::MainWindow& window;
};

WebKitWebView* automation_view(WebKitAutomationSession*, gpointer window) {
    return static_cast<gtk::MainWindow*>(window)->view();
}

void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* target = static_cast<AutomationTarget*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, target->config.product_name.c_str());
    unsigned major = 0;
    unsigned minor = 0;
    unsigned micro = 0;
    std::sscanf(target->config.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
    webkit_application_info_set_version(info, static_cast<guint64>(major),
                                        static_cast<guint64>(minor), static_cast<guint64>(micro));
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // The session drives the one main window rather than windows of its own.
    g_signal_connect(session, "create-web-view", G_CALLBACK(automation_view), &target->window);
}

void allow_automation(WebKitWebContext* context, const Config& config, gtk::MainWindow& window) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    auto* target = new AutomationTarget{config, window};
    g_signal_connect(context, "automation-started", G_CALLBACK(automation_started), target);
}

}  // namespace

std::string run(const Config& config, const Options& options) {
    gtk::draw_on_one_thread();
    // The window's class (both halves of WM_CLASS under X, the app id under Wayland) is the
    // app id, which names the desktop entry and its StartupWMClass.
    g_set_prgname(build::app_id);
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland)) {
            return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        }
        return "cannot open display " + std::string(display && *display ? display : wayland);
    }
    // GTK's start names the class after the program, capitalised, so this comes after it.
    gdk_set_program_class(build::app_id);

    WebKitWebContext* context = make_context();
    trust_stand_in_site(context, config);
    gtk::register_app_scheme(context, host_content_policy(config.site_url));
    WebKitUserContentManager* content = webkit_user_content_manager_new();

    static gtk::MainWindow window(config, context, content, options.automation);
    static gtk::Host host(window);
    static ShellApp app(host, config);
    static Runtime runtime;
    static Bridge bridge(host, Context{app, config, runtime});
    host.attach(content, bridge);
    if (options.automation) allow_automation(context, config, window);

    static Startup startup;
    g_signal_connect(window.view(), "decide-policy", G_CALLBACK(decide_policy), nullptr);
    g_signal_connect(window.view(), "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                         if (event == WEBKIT_LOAD_FINISHED) startup.loaded = true;
                     }),
                     nullptr);
    g_signal_connect(
        window.view(), "web-process-terminated",
        G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
            if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
            if (startup.loaded) {
                webkit_web_view_reload(view);
                return;
            }
            startup.failure = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                  ? "the web view ran out of memory"
                                  : "the web view's process ended";
            gtk_main_quit();
        }),
        nullptr);
    window.on_destroyed([] { gtk_main_quit(); });

    window.load(std::string(gtk::app_origin) + "/index.html");
    window.show();
    gtk_main();
    if (!startup.failure.empty()) return startup.failure;
    std::fflush(nullptr);
    std::_Exit(app.exit_code());
}

void report_start_failure(const std::string& reason) {
    std::fprintf(stderr, "the launcher could not start: %s\n", reason.c_str());
}

}  // namespace fh::shell
