/*
 * Fetches the feed with a single GET on a client made for that call, and returns either the parsed
 * document or one error text.
 */
#include "web/feed.h"

#include "web/http.h"

namespace fh::web {

namespace {

constexpr const char* unreadable_text = "The website's answer could not be read.";
// A real feed is tens of kilobytes; anything past this is not one.
constexpr std::size_t feed_cap = 16 << 20;

bool success(long status) {
    return status >= 200 && status <= 299;
}

}  // namespace

// The result is one of two fixed words, so it can join the query string without escaping.
std::string feed_language(std::string_view lang) {
    return lang == "tr" ? "tr" : "en";
}

Result<nlohmann::ordered_json> feed(const Config& config, std::string_view lang) {
    auto client = Client::make(config);
    if (!client) return fail(client.error());
    auto answer =
        client->send({.url = client->site_url("/api/v1/launcher/feed?lang=" + feed_language(lang)),
                      .body_cap = feed_cap});
    if (!answer) {
        const Failure& failure = answer.error();
        if (failure.fault != Fault::body_unread) return fail(no_answer_text(failure));
        // The status outranks the broken body: a 503 cut off midway reports 503, while a 200 that
        // runs past feed_cap is unreadable.
        if (failure.head && !success(failure.head->status)) {
            return fail(answered_text(failure.head->status));
        }
        return fail(unreadable_text);
    }
    // send succeeds whatever the final status, so a 404 with a complete body is turned away here,
    // before its body is parsed.
    if (!success(answer->status())) return fail(answered_text(answer->status()));
    auto value = answer->json();
    if (!value) return fail(unreadable_text);
    return *value;
}

}  // namespace fh::web
