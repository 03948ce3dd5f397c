#include "platform/credentials.h"

#include <fmt/format.h>
#include <libsecret/secret.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "core/text.h"

namespace fh::platform {

namespace {

// Long enough to type a password into the keyring's unlock prompt, short enough that a
// prompt nobody sees (or a service that hangs) does not hold a command for good.
constexpr std::chrono::seconds keyring_limit{30};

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

// One call to the Secret Service, cancelled when it has not ended within the limit.
class Bounded {
  public:
    Bounded()
        : cancellable_(g_cancellable_new()), watch_([this](std::stop_token stop) {
              std::unique_lock lock(mutex_);
              ended_.wait_for(lock, stop, keyring_limit, [] { return false; });
              if (!stop.stop_requested()) g_cancellable_cancel(cancellable_);
          }) {}
    ~Bounded() {
        watch_.request_stop();
        watch_.join();
        g_object_unref(cancellable_);
    }
    Bounded(const Bounded&) = delete;
    Bounded& operator=(const Bounded&) = delete;

    GCancellable* cancellable() const { return cancellable_; }

    // The player's sentence for a failed call, the service's words as its detail.
    std::string failure(const GError* error) const {
        std::string detail = error != nullptr ? error->message : "";
        if (g_cancellable_is_cancelled(cancellable_))
            return failure_with_detail(keyring_silent_text, detail);
        if (error != nullptr && g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED))
            return failure_with_detail(keyring_locked_text, detail);
        return failure_with_detail(keyring_missing_text, detail);
    }

  private:
    GCancellable* cancellable_;
    std::mutex mutex_;
    std::condition_variable_any ended_;
    std::jthread watch_;
};

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

// Whether a token lies in the store behind a lock: a lookup that was not let through the
// unlock prompt finds nothing and says nothing of why.
Result<bool> locked_token_stored() {
    Bounded call;
    GError* raw = nullptr;
    GList* items = secret_password_search_sync(schema(), SECRET_SEARCH_ALL, call.cancellable(),
                                               &raw, "target", token_target, nullptr);
    Error error(raw);
    if (error) return fail(call.failure(error.get()));
    bool locked = false;
    for (GList* item = items; item != nullptr; item = item->next) {
        if (SECRET_IS_ITEM(item->data) && secret_item_get_locked(SECRET_ITEM(item->data)))
            locked = true;
    }
    g_list_free_full(items, g_object_unref);
    return locked;
}

}  // namespace

Result<std::optional<std::string>> read_token() {
    SecretValue* value = nullptr;
    {
        Bounded call;
        GError* raw = nullptr;
        value = secret_password_lookup_binary_sync(schema(), call.cancellable(), &raw, "target",
                                                   token_target, nullptr);
        Error error(raw);
        if (error) return fail(call.failure(error.get()));
    }
    if (value == nullptr) {
        auto locked = locked_token_stored();
        if (!locked) return fail(locked.error());
        if (*locked) return fail(keyring_locked_text);
        return std::optional<std::string>();
    }
    gsize size = 0;
    const gchar* bytes = secret_value_get(value, &size);
    std::string token(bytes, size);
    secret_value_unref(value);
    if (token.empty() || !is_valid_utf8(token)) return std::optional<std::string>();
    return std::optional<std::string>(std::move(token));
}

Result<void> store_token(const std::string& token) {
    // The Windows store takes no larger blob; keep the same limit everywhere.
    if (token.size() > token_limit) {
        return fail(error_text(std::strerror(EINVAL), static_cast<unsigned>(EINVAL)));
    }
    SecretValue* value = secret_value_new(token.data(), static_cast<gssize>(token.size()),
                                          "application/octet-stream");
    Bounded call;
    GError* raw = nullptr;
    gboolean stored = secret_password_store_binary_sync(
        schema(), SECRET_COLLECTION_DEFAULT, "Fernhaulers launcher", value, call.cancellable(),
        &raw, "target", token_target, nullptr);
    secret_value_unref(value);
    Error error(raw);
    if (!stored) return fail(call.failure(error.get()));
    return {};
}

Result<void> delete_token() {
    {
        Bounded call;
        GError* raw = nullptr;
        secret_password_clear_sync(schema(), call.cancellable(), &raw, "target", token_target,
                                   nullptr);
        Error error(raw);
        if (error) return fail(call.failure(error.get()));
    }
    // Clearing skips items it could not unlock: one left behind a lock is not forgotten.
    auto locked = locked_token_stored();
    if (!locked) return fail(locked.error());
    if (*locked) return fail(keyring_locked_text);
    return {};
}

}  // namespace fh::platform
