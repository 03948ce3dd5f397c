#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/result.h"

// The one HTTP helper of the launcher (libcurl underneath). Every request of every Part goes
// through a Client made here; a Client is built per command and never shared between commands.
namespace fh::web {

inline constexpr const char* unreachable_text = "The website could not be reached.";
inline constexpr const char* builder_error_text = "builder error";
inline constexpr const char* decode_error_text = "error decoding response body";
// "The website answered {}." with the status code.
std::string answered_text(long status);

struct Header {
    std::string name;  // as received
    std::string value;
};

// The status line and headers of the final answer (after redirects).
struct Head {
    long status = 0;
    std::vector<Header> headers;
    // The first header of that name, compared without regard to ASCII case.
    const std::string* first(std::string_view name) const;
};

struct Response {
    Head head;
    std::string body;
    long status() const { return head.status; }
    // The body as JSON, or nothing when it is not JSON or nests deeper than max_json_depth
    // (core/json.h). Objects keep the site's key order, so what the page gets is what the
    // site sent.
    std::optional<nlohmann::ordered_json> json() const;
};

enum class Fault {
    no_answer,    // nothing received before the head: resolve, connect, TLS, send, time-out,
                  // or a proxy on the way refused
    body_unread,  // the head arrived, then the body broke off, came too slowly, ran past the
                  // request's cap or the time ran out
    stopped,      // a head handler or body sink asked to stop
};

// Why no answer came, as far as the player can act on it.
enum class Cause {
    other,              // name lookup, connection, sending, a TLS handshake that broke
    certificate,        // the site's certificate was not accepted
    timeout,            // the time ran out before the head
    proxy_unreachable,  // the proxy itself could not be reached
    proxy_refused,      // the proxy answered with a failure instead of passing the request on
};

struct Failure {
    Fault fault;
    std::string text;            // the HTTP layer's own description
    std::optional<Head> head{};  // the final head, when it arrived before the failure
    Cause cause = Cause::other;  // for no_answer
    std::string proxy{};         // the proxy's "host:port" when one was used, never its login
    long proxy_status = 0;       // the proxy's own status, for proxy_refused
    bool proxy_login = false;    // the proxy was given a login
};

// Whose answer a request waited for, in the player's words.
enum class Party { website, download_server };

// The player's sentence for a request that got no answer, then the HTTP layer's own text on
// a line of its own (core/text.h): "The website could not be reached." and its kinds (a
// certificate, a time-out), or what the proxy did, naming it by host and port.
std::string no_answer_text(const Failure& failure, Party party = Party::website);

template <class T>
using Outcome = std::expected<T, Failure>;

// One part of a multipart/form-data body, in the order given.
struct FormPart {
    std::string name{};
    std::string value{};                          // text value, or the bytes of an in-memory file
    std::optional<std::filesystem::path> file{};  // send this file's bytes instead of `value`
    std::optional<std::string> filename{};        // makes it a file part
    std::optional<std::string> content_type{};
};

struct Request {
    std::string method = "GET";  // GET, POST or DELETE
    std::string url{};
    std::optional<std::string> bearer{};   // "Authorization: Bearer …", never logged or shown
    std::optional<nlohmann::json> json{};  // compact body with content-type application/json
    std::vector<FormPart> form{};          // a multipart body when not empty
    // Reading ends as body_unread once the answer's body passes this many bytes; zero means no
    // cap. A server cannot make a caller that gathers the body hold more than this.
    std::size_t body_cap = 0;
    // How many bytes of the body the library takes from the connection at a time (and so the
    // largest piece a sink gets); zero keeps its default of 16 KiB. Larger means fewer, larger
    // pieces for a long download.
    std::size_t receive_buffer = 0;
};

struct Limits {
    // One deadline for the whole exchange; zero means none.
    std::chrono::milliseconds total{10000};
    // Limit on setting up the connection; zero means the library's default.
    std::chrono::milliseconds connect{0};
    // The transfer ends as body_unread when no byte arrives for this long; zero means never.
    std::chrono::milliseconds stall{0};
    // The transfer ends as body_unread when, averaged over this long, fewer than `slow_rate`
    // bytes a second of the body arrive; zero means never. Unlike `stall`, a server that
    // drips a byte now and then cannot keep the transfer going.
    std::chrono::milliseconds slow_window{0};
    std::uint64_t slow_rate = 0;
};

// Called once with the head, before any of the body is read; false stops the transfer.
using HeadHandler = std::function<bool(const Head&)>;
// Called with each piece of the body as it arrives; false stops the transfer.
using BodySink = std::function<bool(std::string_view)>;

class Client {
  public:
    // A client with the user agent "FernhaulersLauncher/{version}", these limits, TLS checked
    // against the system's store (or the config's CA file when it names one) with the
    // revocation check of web/tls_options.h, redirects (at most 10, http and https only, and
    // from an https URL only to https, keeping the method and body) and the proxy of
    // web/proxy.h, chosen for each request's URL. Answers come as sent ("Accept-Encoding:
    // identity"): signatures and hashes are over those bytes. Fails with "builder error".
    static Result<Client> make(const Config& config, Limits limits = {});

    Client(Client&&) noexcept;
    Client& operator=(Client&&) noexcept;
    ~Client();

    // The site's base URL followed by `path`.
    std::string site_url(std::string_view path) const;

    // Sends the request and gathers the whole body in memory.
    Outcome<Response> send(const Request& request);

    // Sends the request and hands the head, then each piece of the body, to the callbacks.
    Outcome<Head> stream(const Request& request, const HeadHandler& on_head,
                         const BodySink& on_body);

  private:
    struct State;
    explicit Client(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace fh::web
