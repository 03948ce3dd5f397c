#include "tls_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <thread>

#include "certificates.h"

namespace fh::bench {

struct TlsServer::State {
    std::filesystem::path folder;
    std::filesystem::path state;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
};

namespace {

constexpr std::size_t piece = 256 * 1024;

void serve_file(const TlsServer::State& state, const httplib::Request& request,
                httplib::Response& response) {
    auto name = std::filesystem::path(request.matches[1].str()).filename();
    int fd = ::open((state.folder / name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        response.status = 404;
        return;
    }
    auto size = static_cast<std::size_t>(::lseek(fd, 0, SEEK_END));
    response.set_content_provider(
        size, "application/octet-stream",
        [fd, buffer = std::make_shared<std::vector<char>>(piece)](
            std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            auto got =
                ::pread(fd, buffer->data(), std::min(length, piece), static_cast<off_t>(offset));
            if (got <= 0) return false;
            return sink.write(buffer->data(), static_cast<std::size_t>(got));
        },
        [fd](bool) { ::close(fd); });
}

}  // namespace

Result<std::unique_ptr<TlsServer>> TlsServer::start(const std::filesystem::path& folder,
                                                    const std::filesystem::path& state) {
    auto authority = site::load_or_make_authority(state);
    if (!authority) return fail(authority.error());
    auto identity = site::make_server_identity(*authority);
    if (!identity) return fail(identity.error());
    auto inner = std::make_unique<State>();
    inner->folder = folder;
    inner->state = state;
    inner->server =
        std::make_unique<httplib::SSLServer>(identity->certificate.get(), identity->key.get());
    if (!inner->server->is_valid()) return fail("the TLS server could not be set up");
    auto* raw = inner.get();
    raw->server->Get("/files/(.+)",
                     [raw](const httplib::Request& request, httplib::Response& response) {
                         serve_file(*raw, request, response);
                     });
    raw->port = raw->server->bind_to_any_port("127.0.0.1");
    if (raw->port <= 0) return fail("could not listen on 127.0.0.1");
    raw->thread = std::thread([raw] { raw->server->listen_after_bind(); });
    // Stopping only reaches a server whose loop runs.
    while (!raw->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::unique_ptr<TlsServer>(new TlsServer(std::move(inner)));
}

TlsServer::TlsServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

TlsServer::~TlsServer() {
    state_->server->stop();
    if (state_->thread.joinable()) state_->thread.join();
}

std::string TlsServer::url(const std::string& name) const {
    return "https://127.0.0.1:" + std::to_string(state_->port) + "/files/" + name;
}

std::filesystem::path TlsServer::ca_file() const {
    return state_->state / "ca.pem";
}

}  // namespace fh::bench
