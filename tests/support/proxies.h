#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace fh::test {

// Real forward proxies from Debian's packages, each started on a free port of 127.0.0.1 with
// its files in a fresh temporary folder and stopped with the object. They tunnel CONNECT to
// any port and pass plain http on.
enum class ProxyKind { squid, tinyproxy };
// Who may pass: anyone, a login by Basic or Digest (tinyproxy knows Basic only), or nobody
// (squid refuses every request with 403).
enum class ProxyAccess { open, basic, digest, refused };

inline constexpr const char* proxy_user = "anna";
inline constexpr const char* proxy_password = "lorry-42";

class TestProxy {
  public:
    // Why this proxy cannot run here (its program is missing), or nothing.
    static std::optional<std::string> unavailable(ProxyKind kind);

    TestProxy(ProxyKind kind, ProxyAccess access);
    ~TestProxy();
    TestProxy(const TestProxy&) = delete;
    TestProxy& operator=(const TestProxy&) = delete;

    // "127.0.0.1:PORT", as the launcher names it.
    std::string address() const;
    // "http://127.0.0.1:PORT", with the user and `password` when it asks for a login.
    std::string url(const std::string& password = proxy_password) const;
    // The proxy's own log of the requests it handled so far.
    std::string log() const;

  private:
    // Starts the proxy on a free port; why it did not start, or nothing.
    std::optional<std::string> start();

    ProxyKind kind_;
    ProxyAccess access_;
    std::filesystem::path folder_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

// A stand-in for what sits on some networks: it answers every CONNECT with 200, then either
// hands the tunnel to another TLS server (an inspecting proxy with a certificate the system
// does not trust) or sends an HTML page where TLS should start (a hotspot's portal).
class TunnelStandIn {
  public:
    // A portal when `divert_port` is nothing.
    explicit TunnelStandIn(std::optional<std::uint16_t> divert_port);
    ~TunnelStandIn();
    TunnelStandIn(const TunnelStandIn&) = delete;
    TunnelStandIn& operator=(const TunnelStandIn&) = delete;

    std::string url() const;  // "http://127.0.0.1:PORT"

  private:
    void serve(int client) const;
    std::optional<std::uint16_t> divert_port_;
    std::uint16_t port_ = 0;  // before the listener, which sets it
    int listener_ = -1;
    std::thread thread_;
};

}  // namespace fh::test
