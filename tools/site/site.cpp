#include "site.h"

#include <brotli/encode.h>
#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "account.h"
#include "certificates.h"
#include "core/text.h"
#include "routes.h"

namespace fh::site {

namespace {

// Whether the request asks for its answer as sent: an Accept-Encoding without brotli in it. No
// header at all means any coding will do.
bool wants_identity(const Received& request) {
    const std::string* accepted = request.header("Accept-Encoding");
    return accepted != nullptr && ascii_lower(*accepted).find("br") == std::string::npos;
}

std::optional<std::string> brotli(const std::string& bytes) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                               bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               &size, reinterpret_cast<std::uint8_t*>(out.data()))) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

struct Route {
    std::string method;
    std::string path;  // without the "*" of a prefix route
    bool prefix = false;
    Handler handler;
};

struct Script {
    std::string method;
    std::string path;
    Handler handler;
    Repeat repeat;
};

Received received_from(const httplib::Request& request, std::string body, std::vector<Part> parts) {
    Received received;
    received.method = request.method;
    received.path = request.path;
    if (auto mark = request.target.find('?'); mark != std::string::npos) {
        received.query = request.target.substr(mark + 1);
    }
    for (const auto& [name, value] : request.params)
        received.params.emplace_back(name, value);
    for (const auto& [name, value] : request.headers)
        received.headers.emplace_back(name, value);
    received.body = std::move(body);
    received.parts = std::move(parts);
    received.at = std::chrono::system_clock::now();
    received.remote_port = request.remote_port;
    return received;
}

}  // namespace

const std::string* Received::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equal_ignoring_ascii_case(key, name)) return &value;
    }
    return nullptr;
}

const std::string* Received::param(std::string_view name) const {
    for (const auto& [key, value] : params) {
        if (key == name) return &value;
    }
    return nullptr;
}

const Part* Received::part(std::string_view name) const {
    for (const auto& candidate : parts) {
        if (candidate.name == name) return &candidate;
    }
    return nullptr;
}

std::optional<std::string> Received::bearer() const {
    const std::string* value = header("Authorization");
    if (value == nullptr || !value->starts_with("Bearer ")) return std::nullopt;
    return value->substr(7);
}

Reply Reply::json(const nlohmann::json& value, int status) {
    Reply reply;
    reply.status = status;
    reply.body = value.dump();
    return reply;
}

Reply Reply::text(int status, std::string body, std::string content_type) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.content_type = std::move(content_type);
    return reply;
}

struct Site::State {
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    std::uint16_t port = 0;
    std::filesystem::path ca_file;
    Options options;
    std::unique_ptr<Accounts> accounts;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool stopping = false;
    std::vector<Route> routes;
    std::deque<Script> scripts;
    std::vector<Received> received;

    bool pause(std::chrono::milliseconds duration) const {
        std::unique_lock lock(mutex);
        return !changed.wait_for(lock, duration, [&] { return stopping; });
    }

    Handler choose(const Received& request) {
        std::lock_guard lock(mutex);
        for (auto it = scripts.begin(); it != scripts.end(); ++it) {
            if (it->method != request.method || it->path != request.path) continue;
            Handler handler = it->handler;
            if (it->repeat == Repeat::once) scripts.erase(it);
            return handler;
        }
        const Route* best = nullptr;
        for (const auto& route : routes) {
            if (route.method != request.method) continue;
            bool matches =
                route.prefix ? request.path.starts_with(route.path) : request.path == route.path;
            if (!matches) continue;
            if (!route.prefix) return route.handler;
            if (best == nullptr || route.path.size() > best->path.size()) best = &route;
        }
        if (best != nullptr) return best->handler;
        return [](const Received&) { return Reply::json({{"error", "not found"}}, 404); };
    }

    void deliver(const Reply& reply, httplib::Response& response, bool compress) {
        if (reply.delay.count() > 0 && !pause(reply.delay)) {
            response.status = 503;
            return;
        }
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.set_header(name, value);
        if (reply.endless) {
            deliver_endless(reply, response);
            return;
        }
        std::size_t size = reply.body.size();
        std::size_t limit = reply.cut_after ? std::min(*reply.cut_after, size) : size;
        if (reply.trickle.count() == 0 && limit == size && !reply.hold) {
            auto compressed = compress && !reply.body.empty() ? brotli(reply.body) : std::nullopt;
            if (compressed) {
                response.set_header("Content-Encoding", "br");
                response.set_content(*compressed, reply.content_type);
            } else {
                response.set_content(reply.body, reply.content_type);
            }
            return;
        }
        // Pieces of about a tenth of a second, at least one byte each.
        auto pieces = static_cast<std::size_t>(std::max<long long>(1, reply.trickle.count() / 100));
        pieces = std::clamp<std::size_t>(pieces, 1, std::max<std::size_t>(limit, 1));
        std::size_t piece = (limit + pieces - 1) / std::max<std::size_t>(pieces, 1);
        auto step = reply.trickle / static_cast<long long>(pieces);
        auto body = std::make_shared<const std::string>(reply.body);
        response.set_content_provider(
            size, reply.content_type,
            [this, body, limit, piece, step, hold = reply.hold](std::size_t offset, std::size_t,
                                                                httplib::DataSink& sink) {
                if (offset == 0 && hold) {
                    while (!hold()) {
                        if (!pause(std::chrono::milliseconds(10))) return false;
                    }
                }
                if (offset >= limit) return false;  // the scripted cut
                if (step.count() > 0 && !pause(step)) return false;
                std::size_t length = std::min(std::max<std::size_t>(piece, 1), limit - offset);
                return sink.write(body->data() + offset, length);
            });
    }

    // Blocks of the body repeated (a byte "x" when it is empty), sent in chunks until the
    // caller stops reading.
    void deliver_endless(const Reply& reply, httplib::Response& response) {
        std::string unit = reply.body.empty() ? std::string("x") : reply.body;
        auto block = std::make_shared<std::string>();
        while (block->size() < 64 * 1024)
            block->append(unit);
        response.set_chunked_content_provider(reply.content_type,
                                              [this, block](std::size_t, httplib::DataSink& sink) {
                                                  return pause(std::chrono::milliseconds(0)) &&
                                                         sink.write(block->data(), block->size());
                                              });
    }

    void serve(const httplib::Request& request, httplib::Response& response, std::string body,
               std::vector<Part> parts) {
        Received incoming = received_from(request, std::move(body), std::move(parts));
        Handler handler = choose(incoming);
        {
            std::lock_guard lock(mutex);
            received.push_back(incoming);
        }
        changed.notify_all();
        deliver(handler(incoming), response, options.compress_unasked && !wants_identity(incoming));
    }
};

Result<std::unique_ptr<Site>> Site::start(const Options& options) {
    auto authority = load_or_make_authority(options.state);
    if (!authority) return fail(authority.error());
    auto identity = load_or_make_server_identity(options.state, *authority);
    if (!identity) return fail(identity.error());

    auto state = std::make_unique<State>();
    state->ca_file = options.state / "ca.pem";
    state->options = options;
    state->server =
        std::make_unique<httplib::SSLServer>(identity->certificate.get(), identity->key.get());
    if (!state->server->is_valid()) return fail("the server's TLS set-up failed");
    auto& server = *state->server;
    // Idle keep-alive connections must not hold up stopping for long.
    server.set_keep_alive_timeout(1);
    // A head and body written apart must not wait on delayed acknowledgements (40 ms each).
    server.set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, which lets a second site share a port that
    // is taken and answer half its requests with another CA; a taken port must fail instead.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_read_timeout(std::chrono::seconds(5));
    server.set_write_timeout(std::chrono::seconds(30));
    State* raw = state.get();
    auto serve = [raw](const httplib::Request& request, httplib::Response& response) {
        raw->serve(request, response, request.body, {});
    };
    // POST bodies are read here, so a multipart body keeps the order of its parts (the
    // library's own parsing files them by name).
    auto serve_post = [raw](const httplib::Request& request, httplib::Response& response,
                            const httplib::ContentReader& read) {
        std::string body;
        std::vector<Part> parts;
        if (request.is_multipart_form_data()) {
            read(
                [&](const httplib::MultipartFormData& part) {
                    parts.push_back({part.name, part.filename, part.content_type, {}});
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    parts.back().content.append(data, length);
                    return true;
                });
        } else {
            read([&](const char* data, std::size_t length) {
                body.append(data, length);
                return true;
            });
        }
        raw->serve(request, response, std::move(body), std::move(parts));
    };
    server.Get(".*", serve);
    server.Post(".*", serve_post);
    server.Put(".*", serve);
    server.Patch(".*", serve);
    server.Delete(".*", serve);

    if (options.port == 0) {
        int port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) return fail("could not listen on 127.0.0.1");
        state->port = static_cast<std::uint16_t>(port);
    } else {
        if (!server.bind_to_port("127.0.0.1", options.port)) {
            return fail("could not listen on 127.0.0.1:" + std::to_string(options.port));
        }
        state->port = options.port;
    }

    std::unique_ptr<Site> site(new Site(std::move(state)));
    site->state_->accounts = std::make_unique<Accounts>(site->url(), options.auto_approve);
    add_routes(*site);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    site->state_->thread = std::thread([raw, finished] {
        raw->server->listen_after_bind();
        *finished = true;
    });
    // Stopping only reaches a server that is already running, so wait for it to run.
    while (!server.is_running() && !*finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!server.is_running()) return fail("the server stopped at once");
    return site;
}

Site::Site(std::unique_ptr<State> state) : state_(std::move(state)) {}

Site::~Site() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    state_->server->stop();
    if (state_->thread.joinable()) state_->thread.join();
}

std::uint16_t Site::port() const {
    return state_->port;
}

std::string Site::url() const {
    return "https://127.0.0.1:" + std::to_string(state_->port);
}

std::filesystem::path Site::ca_file() const {
    return state_->ca_file;
}

const Site::Options& Site::options() const {
    return state_->options;
}

void Site::route(const std::string& method, const std::string& path, Handler handler) {
    bool prefix = path.ends_with("/*");
    std::lock_guard lock(state_->mutex);
    state_->routes.push_back(
        {method, prefix ? path.substr(0, path.size() - 1) : path, prefix, std::move(handler)});
}

void Site::script(const std::string& method, const std::string& path, Reply reply, Repeat repeat) {
    script(
        method, path, [reply = std::move(reply)](const Received&) { return reply; }, repeat);
}

void Site::script(const std::string& method, const std::string& path, Handler handler,
                  Repeat repeat) {
    std::lock_guard lock(state_->mutex);
    state_->scripts.push_back({method, path, std::move(handler), repeat});
}

void Site::clear_scripts() {
    std::lock_guard lock(state_->mutex);
    state_->scripts.clear();
}

std::vector<Received> Site::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->received;
}

std::vector<Received> Site::requests(std::string_view method, std::string_view path) const {
    std::lock_guard lock(state_->mutex);
    std::vector<Received> found;
    for (const auto& request : state_->received) {
        if (request.method == method && request.path == path) found.push_back(request);
    }
    return found;
}

bool Site::wait_for(std::string_view method, std::string_view path, std::size_t count,
                    std::chrono::milliseconds limit) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit, [&] {
        return std::ranges::count_if(state_->received, [&](const Received& request) {
                   return request.method == method && request.path == path;
               }) >= static_cast<std::ptrdiff_t>(count);
    });
}

Accounts& Site::accounts() {
    return *state_->accounts;
}

bool Site::pause(std::chrono::milliseconds duration) const {
    return state_->pause(duration);
}

}  // namespace fh::site
