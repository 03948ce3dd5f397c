#include "platform/credentials.h"

#include <fmt/format.h>
#include <libsecret/secret.h>

#include <cerrno>
#include <cstring>

#include "core/text.h"

namespace fh::platform {

namespace {

const SecretSchema* schema() {
    static const SecretSchema value = {
        "com.fernhaulers.launcher.Token",
        SECRET_SCHEMA_NONE,
        {{"target", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &value;
}

std::string error_text(const char* message, unsigned code) {
    return fmt::format("{} (0x{:08X})", message, code);
}

}  // namespace

std::optional<std::string> read_token() {
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "target",
                                                            token_target, nullptr);
    if (error != nullptr) g_error_free(error);
    if (value == nullptr) return std::nullopt;
    gsize size = 0;
    const gchar* bytes = secret_value_get(value, &size);
    std::string token(bytes, size);
    secret_value_unref(value);
    if (token.empty() || !is_valid_utf8(token)) return std::nullopt;
    return token;
}

Result<void> store_token(const std::string& token) {
    // The Windows store takes no larger blob; keep the same limit everywhere.
    if (token.size() > token_limit) {
        return fail(error_text(std::strerror(EINVAL), static_cast<unsigned>(EINVAL)));
    }
    SecretValue* value = secret_value_new(token.data(), static_cast<gssize>(token.size()),
                                          "application/octet-stream");
    GError* error = nullptr;
    gboolean stored = secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT,
                                                        "Fernhaulers launcher", value, nullptr,
                                                        &error, "target", token_target, nullptr);
    secret_value_unref(value);
    if (!stored) {
        std::string text = error_text(error != nullptr ? error->message : "unknown error",
                                      error != nullptr ? static_cast<unsigned>(error->code) : 0u);
        if (error != nullptr) g_error_free(error);
        return fail(text);
    }
    return {};
}

void delete_token() {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "target", token_target, nullptr);
    if (error != nullptr) g_error_free(error);
}

}  // namespace fh::platform
