#include "web/http.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <mutex>

#include "core/json.h"
#include "core/text.h"
#include "platform/files.h"
#include "platform/system_proxy.h"
#include "web/proxy.h"
#include "web/tls_options.h"

namespace fh::web {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// A 3xx with a Location is one libcurl follows: its head is not the final answer.
bool is_followed_redirect(const Head& head) {
    static constexpr long followed[] = {300, 301, 302, 303, 307, 308};
    return std::ranges::find(followed, head.status) != std::end(followed) &&
           head.first("location") != nullptr;
}

void init_library_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Headers {
    curl_slist* list = nullptr;
    ~Headers() { curl_slist_free_all(list); }
    bool add(const std::string& line) {
        auto* next = curl_slist_append(list, line.c_str());
        if (next == nullptr) return false;
        list = next;
        return true;
    }
};

struct Mime {
    curl_mime* mime = nullptr;
    ~Mime() { curl_mime_free(mime); }
};

using Clock = std::chrono::steady_clock;

// The slow-transfer rule: the body's bytes over a stretch of at least `window`, measured from
// samples taken along the way (a few per window, so memory stays small).
class Pace {
  public:
    Pace(std::chrono::milliseconds window, std::uint64_t rate) : window_(window), rate_(rate) {}

    bool active() const { return window_.count() > 0; }

    void start(Clock::time_point now) { samples_ = {{now, 0}}; }

    // Whether the body, `received` bytes so far, came too slowly over the last window.
    bool too_slow(Clock::time_point now, std::uint64_t received) {
        if (samples_.empty()) return false;  // the body has not begun
        if (now - samples_.back().at >= window_ / 8) samples_.push_back({now, received});
        // The stretch starts at the newest sample that is at least a window old.
        while (samples_.size() >= 2 && now - samples_[1].at >= window_)
            samples_.pop_front();
        const auto& first = samples_.front();
        if (now - first.at < window_) return false;
        auto seconds = std::chrono::duration<double>(now - first.at).count();
        return static_cast<double>(received - first.received) <
               static_cast<double>(rate_) * seconds;
    }

    std::string text() const {
        return fmt::format("transfer too slow: fewer than {} bytes a second over {} ms", rate_,
                           window_.count());
    }

  private:
    struct Sample {
        Clock::time_point at;
        std::uint64_t received;
    };
    std::chrono::milliseconds window_;
    std::uint64_t rate_;
    std::deque<Sample> samples_;
};

// What one transfer has seen so far; the callbacks fill it in.
struct Transfer {
    const HeadHandler* on_head = nullptr;
    const BodySink* on_body = nullptr;
    std::size_t body_cap = 0;
    Pace pace{{}, 0};
    Head head;
    bool head_complete = false;
    bool stopped = false;
    // A plain-http request through a proxy: a 407 is the proxy's, which libcurl may answer
    // with a login and ask again, never the site's answer.
    bool proxy_answers = false;
    std::uint64_t received = 0;          // bytes of the final answer's body
    std::optional<std::string> refusal;  // why this helper ended the transfer itself
};

size_t on_header_line(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new status line: an interim answer or a redirect came before; keep only this one.
        transfer.head = Head{};
        transfer.head_complete = false;
        auto space = line.find(' ');
        if (space != std::string_view::npos) {
            transfer.head.status =
                std::strtol(std::string(line.substr(space + 1, 3)).c_str(), nullptr, 10);
        }
        return line.size();
    }
    if (transfer.head_complete) return line.size();  // trailers after the body
    if (trimmed(line).empty()) {
        bool proxy_refusal = transfer.proxy_answers && transfer.head.status == 407;
        if (transfer.head.status >= 200 && !is_followed_redirect(transfer.head) && !proxy_refusal) {
            transfer.head_complete = true;
            if (transfer.pace.active()) transfer.pace.start(Clock::now());
            if (*transfer.on_head && !(*transfer.on_head)(transfer.head)) {
                transfer.stopped = true;
                return 0;
            }
        }
        return line.size();
    }
    auto colon = line.find(':');
    if (colon != std::string_view::npos) {
        transfer.head.headers.push_back({std::string(trimmed(line.substr(0, colon))),
                                         std::string(trimmed(line.substr(colon + 1)))});
    }
    return line.size();
}

size_t on_body_piece(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    size_t length = size * count;
    // Bodies of interim answers and followed redirects are not the answer's.
    if (!transfer.head_complete) return length;
    if (transfer.body_cap > 0 && length > transfer.body_cap - transfer.received) {
        transfer.refusal = fmt::format("response body larger than {} bytes", transfer.body_cap);
        return CURL_WRITEFUNC_ERROR;
    }
    transfer.received += length;
    if (*transfer.on_body && !(*transfer.on_body)(std::string_view(data, length))) {
        transfer.stopped = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return length;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (!transfer.pace.too_slow(Clock::now(), transfer.received)) return 0;
    transfer.refusal = transfer.pace.text();
    return 1;
}

bool is_https(std::string_view url) {
    return url.size() >= 8 && equal_ignoring_ascii_case(url.substr(0, 8), "https://");
}

// What ended a request before its head, from libcurl's code and the proxy's own answer.
void find_cause(Failure& failure, CURLcode code, long connect_status, long refused_status) {
    bool proxied = !failure.proxy.empty();
    if (proxied && (connect_status >= 400 || refused_status >= 400)) {
        failure.cause = Cause::proxy_refused;
        failure.proxy_status = connect_status >= 400 ? connect_status : refused_status;
    } else if (code == CURLE_COULDNT_RESOLVE_PROXY || (proxied && code == CURLE_COULDNT_CONNECT)) {
        failure.cause = Cause::proxy_unreachable;
    } else if (code == CURLE_PEER_FAILED_VERIFICATION) {
        failure.cause = Cause::certificate;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        failure.cause = Cause::timeout;
    }
}

}  // namespace

std::string answered_text(long status) {
    return fmt::format("The website answered {}.", status);
}

std::string no_answer_text(const Failure& failure, Party party) {
    std::string_view who = party == Party::website ? "website" : "download server";
    std::string sentence;
    switch (failure.cause) {
        case Cause::other:
            sentence = fmt::format("The {} could not be reached.", who);
            break;
        case Cause::certificate:
            sentence = fmt::format(
                "The {} could not be reached: its certificate was not accepted. A proxy or "
                "antivirus that inspects secure connections may be in the way.",
                who);
            break;
        case Cause::timeout:
            sentence = fmt::format("The {} could not be reached: it did not answer in time.", who);
            break;
        case Cause::proxy_unreachable:
            sentence = fmt::format("The proxy {} could not be reached.", failure.proxy);
            break;
        case Cause::proxy_refused:
            if (failure.proxy_status == 401 || failure.proxy_status == 407) {
                sentence = failure.proxy_login
                               ? fmt::format(
                                     "The proxy {} did not accept the user name and password ({}).",
                                     failure.proxy, failure.proxy_status)
                               : fmt::format("The proxy {} asks for a user name and password ({}).",
                                             failure.proxy, failure.proxy_status);
            } else if (failure.proxy_status >= 500) {
                sentence = fmt::format("The proxy {} could not reach the {} ({}).", failure.proxy,
                                       who, failure.proxy_status);
            } else {
                sentence = fmt::format("The proxy {} refused the connection ({}).", failure.proxy,
                                       failure.proxy_status);
            }
            break;
    }
    return failure_with_detail(sentence, failure.text);
}

const std::string* Head::first(std::string_view name) const {
    for (const auto& header : headers) {
        if (equal_ignoring_ascii_case(header.name, name)) return &header.value;
    }
    return nullptr;
}

std::optional<nlohmann::ordered_json> Response::json() const {
    return parse_json<nlohmann::ordered_json>(body);
}

struct Client::State {
    CURL* easy = nullptr;
    std::string site_url;
    std::string user_agent;
    std::string ca_file;
    std::optional<long> ssl_options;
    Limits limits;
    char error[CURL_ERROR_SIZE] = {};

    ~State() { curl_easy_cleanup(easy); }
};

Result<Client> Client::make(const Config& config, Limits limits) {
    init_library_once();
    auto state = std::make_unique<State>();
    state->easy = curl_easy_init();
    if (state->easy == nullptr) return fail(builder_error_text);
    state->site_url = config.site_url;
    state->user_agent = "FernhaulersLauncher/" + config.version;
    state->ca_file = config.ca_file;
    state->ssl_options = ssl_options(config);
    state->limits = limits;
    return Client(std::move(state));
}

Client::Client(std::unique_ptr<State> state) : state_(std::move(state)) {}
Client::Client(Client&&) noexcept = default;
Client& Client::operator=(Client&&) noexcept = default;
Client::~Client() = default;

std::string Client::site_url(std::string_view path) const {
    return state_->site_url + std::string(path);
}

Outcome<Response> Client::send(const Request& request) {
    Response response;
    auto head = stream(request, nullptr, [&](std::string_view piece) {
        response.body.append(piece);
        return true;
    });
    if (!head) return std::unexpected(head.error());
    response.head = std::move(*head);
    return response;
}

Outcome<Head> Client::stream(const Request& request, const HeadHandler& on_head,
                             const BodySink& on_body) {
    CURL* easy = state_->easy;
    // Resetting keeps the handle's open connections, so requests of one client reuse them.
    curl_easy_reset(easy);
    auto setup_failed = [] {
        return std::unexpected(Failure{Fault::no_answer, builder_error_text});
    };

    const auto& limits = state_->limits;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, state_->user_agent.c_str());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // A POST stays a POST with its body on 301, 302 and 303, as a moved site expects.
    curl_easy_setopt(easy, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    // The proxy is chosen here rather than by libcurl, which reads only some of the variables
    // and never the system's settings; an empty one also stops libcurl reading them.
    const std::string proxy = proxy_for(request.url);
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
    if (!proxy.empty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
        if (!proxy_has_login(proxy) && platform::proxy_login_as_user()) {
            curl_easy_setopt(easy, CURLOPT_PROXYUSERPWD, ":");
        }
    }
    // The tunnel's own "200 Connection established" is not the site's answer.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // An https answer may not be replaced by a plain one on the way.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                     is_https(request.url) ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state_->error);
    if (request.receive_buffer > 0)
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(request.receive_buffer));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
    if (limits.connect.count() > 0) {
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(limits.connect.count()));
    }
    if (limits.stall.count() > 0) {
        // libcurl counts stalls in whole seconds; round up so a limit is never shortened.
        long seconds = static_cast<long>((limits.stall.count() + 999) / 1000);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, seconds);
    }
    if (!state_->ca_file.empty()) {
        // The given bundle replaces the system's store rather than adding to it.
        curl_easy_setopt(easy, CURLOPT_CAINFO, state_->ca_file.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    if (state_->ssl_options) curl_easy_setopt(easy, CURLOPT_SSL_OPTIONS, *state_->ssl_options);

    Headers headers;
    // No "Expect: 100-continue" round trip before larger bodies.
    if (!headers.add("Expect:")) return setup_failed();
    if (!headers.add("Accept-Encoding: identity")) return setup_failed();
    if (request.bearer && !headers.add("Authorization: Bearer " + *request.bearer)) {
        return setup_failed();
    }

    std::string json_body;
    Mime mime;
    if (request.json) {
        json_body = request.json->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (!headers.add("Content-Type: application/json")) return setup_failed();
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(json_body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, json_body.data());
    } else if (!request.form.empty()) {
        mime.mime = curl_mime_init(easy);
        if (mime.mime == nullptr) return setup_failed();
        for (const auto& part : request.form) {
            curl_mimepart* field = curl_mime_addpart(mime.mime);
            if (field == nullptr) return setup_failed();
            curl_mime_name(field, part.name.c_str());
            if (part.file) {
                if (curl_mime_filedata(field, path_utf8(*part.file).c_str()) != CURLE_OK)
                    return setup_failed();
            } else {
                curl_mime_data(field, part.value.data(), part.value.size());
            }
            if (part.filename) curl_mime_filename(field, part.filename->c_str());
            if (part.content_type) curl_mime_type(field, part.content_type->c_str());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime.mime);
    } else if (request.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    }
    if (request.method == "GET" && !request.json && request.form.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method != "POST") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);

    Transfer transfer;
    transfer.on_head = &on_head;
    transfer.on_body = &on_body;
    transfer.body_cap = request.body_cap;
    transfer.proxy_answers = !proxy.empty() && !is_https(request.url);
    transfer.pace = Pace(limits.slow_window, limits.slow_rate);
    if (transfer.pace.active()) {
        // Called at least about once a second, also while nothing arrives.
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, on_progress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header_line);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body_piece);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);

    state_->error[0] = '\0';
    CURLcode code = curl_easy_perform(easy);
    // The handle keeps pointers to this call's buffers; drop them before they go.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    long connect_status = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connect_status);

    bool proxy_refused =
        transfer.proxy_answers && !transfer.head_complete && transfer.head.status == 407;
    if (code == CURLE_OK && !transfer.head_complete) {
        // A final answer without a blank line after its head (a cut at the head's end), or
        // the proxy's refusal.
        code = CURLE_RECV_ERROR;
        if (proxy_refused) transfer.refusal = "the proxy answered 407";
    }
    if (code != CURLE_OK) {
        std::string text = transfer.refusal           ? *transfer.refusal
                           : state_->error[0] != '\0' ? state_->error
                                                      : curl_easy_strerror(code);
        Fault fault = transfer.stopped         ? Fault::stopped
                      : transfer.head_complete ? Fault::body_unread
                                               : Fault::no_answer;
        Failure failure{fault, std::move(text)};
        if (!proxy.empty()) {
            failure.proxy = proxy_address(proxy);
            failure.proxy_login = proxy_has_login(proxy);
        }
        if (transfer.head_complete) {
            failure.head = std::move(transfer.head);
        } else if (fault == Fault::no_answer) {
            find_cause(failure, code, connect_status, proxy_refused ? transfer.head.status : 0);
        }
        return std::unexpected(std::move(failure));
    }
    return std::move(transfer.head);
}

}  // namespace fh::web
