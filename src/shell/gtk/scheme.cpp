#include "shell/gtk/scheme.h"

#include <libsoup/soup.h>

#include <memory>

#include "shell/assets.h"

namespace fh::shell::gtk {

namespace {

void respond(WebKitURISchemeRequest* request, int status, const char* reason, std::string_view type,
             std::string body, const std::string* content_policy, std::string_view cache = {}) {
    auto size = static_cast<gint64>(body.size());
    auto* text = new std::string(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(
        text->data(), text->size(), [](gpointer t) { delete static_cast<std::string*>(t); }, text);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
    webkit_uri_scheme_response_set_content_type(response, std::string(type).c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", std::string(type).c_str());
    if (content_policy) {
        soup_message_headers_append(headers, "Content-Security-Policy", content_policy->c_str());
    }
    if (!cache.empty())
        soup_message_headers_append(headers, "Cache-Control", std::string(cache).c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
    const auto* content_policy = static_cast<const std::string*>(data);
    std::unique_ptr<char, decltype(&g_free)> path(
        g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr), g_free);
    const Asset* asset = path ? find_asset(path.get()) : nullptr;
    if (asset == nullptr) {
        respond(request, 404, "Not Found", "text/plain; charset=utf-8", "Not found.", nullptr);
        return;
    }
    auto bytes = unpack(*asset);
    if (!bytes) {
        respond(request, 500, "Internal Server Error", "text/plain; charset=utf-8", bytes.error(),
                nullptr);
        return;
    }
    bool page = asset->path == "/index.html";
    respond(request, 200, "OK", content_type(asset->path), std::move(*bytes),
            page ? content_policy : nullptr, cache_control(asset->path));
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, std::string content_policy) {
    webkit_web_context_register_uri_scheme(
        context, app_scheme, serve, new std::string(std::move(content_policy)),
        [](gpointer policy) { delete static_cast<std::string*>(policy); });
    // A secure, CORS-capable origin: module scripts, local storage and secure-context APIs.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, app_scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, app_scheme);
}

}  // namespace fh::shell::gtk
