#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

// The stand-in web site of the service: HTTPS on 127.0.0.1 with a certificate from a local
// certificate authority kept in its state folder. The `fernhaulers-site` program runs one for
// development and the demo; tests start one in-process and script its answers.
//
// Serving. Every request is recorded, then answered by, in this order:
//   1. the oldest one-shot script for its method and path (consumed), else a sticky script;
//   2. the route registered for its method and path (a path ending in "/*" matches every
//      path under it, the longest such prefix winning);
//   3. a 404 with a JSON body.
// Routes live in the files of their concern (feed.cpp, account.cpp, …), each offering an
// add_…_routes(Site&) that calls `route`, and are registered with one line each in
// routes.cpp. A route that needs the signed-in user checks `accounts().valid(*bearer())`.
//
// In a test (tests/support/test_site.h starts one on a free port with a fresh CA):
//     test::TestSite site;
//     Reply slow = Reply::json({{"ok", true}});
//     slow.delay = 12s;                            // or .trickle, .cut_after, .endless, .hold
//     site->script("GET", "/api/v1/launcher/feed", slow);  // one-shot; Repeat::sticky stays
//     … run the code under test with site.config() …
//     site->requests("GET", "/api/v1/launcher/feed");     // what arrived: headers, body, …
//     site->accounts().approve(challenge);                // the Approve button
namespace fh::site {

using Fields = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart/form-data body.
struct Part {
    std::string name;
    std::string filename;  // empty for a text part
    std::string content_type;
    std::string content;
};

// One request as the site received it.
struct Received {
    std::string method;
    std::string path;   // without the query
    std::string query;  // the raw text after "?", empty when none
    Fields params;      // the query, decoded
    Fields headers;
    std::string body;         // empty for a multipart body, which is in `parts`
    std::vector<Part> parts;  // a multipart body, in the order its parts were sent
    std::chrono::system_clock::time_point at;
    int remote_port = 0;  // the caller's side of the connection: equal for a reused one

    // The first header or query parameter of that name (headers: any letter case).
    const std::string* header(std::string_view name) const;
    const std::string* param(std::string_view name) const;
    // The first part of that name of a multipart body.
    const Part* part(std::string_view name) const;
    // The token of an "Authorization: Bearer …" header.
    std::optional<std::string> bearer() const;
};

// An answer, and how it is delivered.
struct Reply {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    Fields headers;
    std::chrono::milliseconds delay{0};    // wait this long before sending the head
    std::chrono::milliseconds trickle{0};  // spread the body's bytes over this long
    std::optional<std::size_t> cut_after;  // close the connection after this many body bytes
    // Send the body over and over without a length, until the caller leaves or the site stops.
    bool endless = false;
    // After the head, the body waits until this answers true (or the site stops): a test
    // holds a transfer open for exactly as long as it needs.
    std::function<bool()> hold;

    static Reply json(const nlohmann::json& value, int status = 200);
    static Reply text(int status, std::string body,
                      std::string content_type = "text/plain; charset=utf-8");
};

using Handler = std::function<Reply(const Received&)>;

enum class Repeat { once, sticky };

class Accounts;

class Site {
  public:
    struct Options {
        std::filesystem::path state;  // holds ca.pem and ca-key.pem (made on first run)
        std::uint16_t port = 0;       // 0: any free port
        // Approve every sign-in challenge this long after the site first sees it.
        std::optional<std::chrono::milliseconds> auto_approve;
        // The client package release: none published (the manifest answers 404), or one
        // that names this launcher version, so older launchers replace themselves.
        bool no_release = false;
        std::optional<std::string> launcher_version{};
        // Spread each package file over this long, so a download's progress can be seen.
        std::chrono::milliseconds file_trickle{0};
        // Hold the release manifest's answer this long, so the launcher's check can be seen.
        std::chrono::milliseconds manifest_delay{0};
        // The package's game starter, in place of the shell script (a Windows program, for
        // launchers that run under Wine).
        std::optional<std::string> starter{};
        // The launcher installer, in place of the script (a real installer, for the
        // self-update of a launcher running under Wine).
        std::optional<std::string> installer{};
        // Answer in brotli unless the request asks for the bytes as they are, as a front
        // that compresses unasked does (nginx's gzip_static always, a compressing proxy).
        bool compress_unasked = false;
    };

    // Makes or reads the authority, registers every route and starts serving on a thread
    // of its own. Fails with a description when the certificates or the port fail.
    static Result<std::unique_ptr<Site>> start(const Options& options);
    // Stops serving; scripted delays and trickles in progress end at once.
    ~Site();
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    std::uint16_t port() const;
    std::string url() const;  // "https://127.0.0.1:PORT", no trailing slash
    std::filesystem::path ca_file() const;
    const Options& options() const;

    // Registers the answer for a method and path; see the order at the top.
    void route(const std::string& method, const std::string& path, Handler handler);

    // Makes the next request (or, sticky, every request) for the method and path get `reply`.
    void script(const std::string& method, const std::string& path, Reply reply,
                Repeat repeat = Repeat::once);
    // A handler as the script, so a test can answer from what it received.
    void script(const std::string& method, const std::string& path, Handler handler,
                Repeat repeat = Repeat::once);
    void clear_scripts();

    // Every request so far, oldest first; or those of one method and path.
    std::vector<Received> requests() const;
    std::vector<Received> requests(std::string_view method, std::string_view path) const;
    // Waits until `count` requests of the method and path have arrived; false when the time
    // ran out first.
    bool wait_for(std::string_view method, std::string_view path, std::size_t count,
                  std::chrono::milliseconds limit) const;

    // Sign-in challenges, tokens and accounts (account.h).
    Accounts& accounts();

    // Waits up to `duration` unless the site stops first; false when it stopped.
    bool pause(std::chrono::milliseconds duration) const;

    struct State;

  private:
    explicit Site(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace fh::site
