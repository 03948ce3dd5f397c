#include "support/proxies.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "support/eventually.h"

namespace fh::test {

namespace {

const char* program(ProxyKind kind) {
    return kind == ProxyKind::squid ? "/usr/sbin/squid" : "/usr/bin/tinyproxy";
}

// The password file of squid's Basic helper holds the apr1 (MD5) hash of `proxy_password`.
constexpr const char* basic_password_hash = "$apr1$fhsalt01$t5UH8/mVqJslqJs1aTdxB.";

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("could not write " + path.string());
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket on a free port of 127.0.0.1.
int listen_on_free_port(std::uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto address = loopback(0);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

int connect_to(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto address = loopback(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        auto sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string squid_config(const std::filesystem::path& folder, std::uint16_t port,
                         ProxyAccess access) {
    std::string config = "http_port 127.0.0.1:" + std::to_string(port) +
                         "\n"
                         "pid_filename none\n"
                         "cache_log stdio:" +
                         (folder / "cache.log").string() +
                         "\n"
                         "access_log stdio:" +
                         (folder / "access.log").string() +
                         " squid\n"
                         "cache deny all\n"
                         "shutdown_lifetime 0 seconds\n"
                         "pinger_enable off\n"
                         "max_filedescriptors 1024\n"
                         // Names are never looked up outside: the tests use addresses.
                         "dns_nameservers 127.0.0.1\n";
    if (access == ProxyAccess::basic) {
        write_file(folder / "passwords",
                   std::string(proxy_user) + ":" + basic_password_hash + "\n");
        config += "auth_param basic program /usr/lib/squid/basic_ncsa_auth " +
                  (folder / "passwords").string() + "\nauth_param basic realm Fernhaulers test\n";
    } else if (access == ProxyAccess::digest) {
        write_file(folder / "passwords", std::string(proxy_user) + ":" + proxy_password + "\n");
        config += "auth_param digest program /usr/lib/squid/digest_file_auth " +
                  (folder / "passwords").string() + "\nauth_param digest realm Fernhaulers test\n";
    }
    if (access == ProxyAccess::open) {
        config += "http_access allow all\n";
    } else if (access == ProxyAccess::refused) {
        config += "http_access deny all\n";
    } else {
        config += "acl login proxy_auth REQUIRED\nhttp_access allow login\nhttp_access deny all\n";
    }
    return config;
}

std::string tinyproxy_config(const std::filesystem::path& folder, std::uint16_t port,
                             ProxyAccess access) {
    std::string config = "Port " + std::to_string(port) +
                         "\n"
                         "Listen 127.0.0.1\n"
                         "Timeout 60\n"
                         "MaxClients 50\n"
                         "LogFile \"" +
                         (folder / "tinyproxy.log").string() +
                         "\"\n"
                         "LogLevel Connect\n";
    if (access == ProxyAccess::basic) {
        config += std::string("BasicAuth ") + proxy_user + " " + proxy_password + "\n";
    } else if (access != ProxyAccess::open) {
        throw std::invalid_argument("tinyproxy here is open or asks for a Basic login");
    }
    return config;
}

}  // namespace

std::optional<std::string> TestProxy::unavailable(ProxyKind kind) {
    if (::access(program(kind), X_OK) != 0) {
        return std::string(program(kind)) + " is not installed (./x setup installs it)";
    }
    return std::nullopt;
}

TestProxy::TestProxy(ProxyKind kind, ProxyAccess access) : kind_(kind), access_(access) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fh-proxy-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    // Squid started by root works as its own user, which writes its logs here.
    ::chmod(folder_.c_str(), 0777);
    // The free port is known free only until it is closed again: another test may take it
    // before the proxy does, and then the proxy tries another.
    std::string why;
    for (int attempt = 0; attempt < 5; ++attempt) {
        auto failed = start();
        if (!failed) return;
        why = *failed;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw std::runtime_error(std::string(program(kind)) + " did not start: " + why);
}

std::optional<std::string> TestProxy::start() {
    int probe = listen_on_free_port(port_);
    ::close(probe);
    auto config_file = folder_ / "proxy.conf";
    write_file(config_file, kind_ == ProxyKind::squid ? squid_config(folder_, port_, access_)
                                                      : tinyproxy_config(folder_, port_, access_));
    std::vector<std::string> args = {program(kind_)};
    if (kind_ == ProxyKind::squid) {
        args.insert(args.end(), {"-N", "-f", config_file.string()});
    } else {
        args.insert(args.end(), {"-d", "-c", config_file.string()});
    }
    auto output = folder_ / "output.log";
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::setpgid(0, 0);  // its helpers end with it
        int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = ::open("/dev/null", O_RDONLY);
        if (out >= 0 && in >= 0) {
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    bool exited = false;
    bool ready = eventually([&] {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return exited = true;
        int fd = connect_to(port_);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    });
    if (ready && !exited) return std::nullopt;
    std::string why = read_file(output) + read_file(folder_ / "cache.log");
    if (!exited) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    return why;
}

TestProxy::~TestProxy() {
    if (pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string TestProxy::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string TestProxy::url(const std::string& password) const {
    if (access_ != ProxyAccess::basic && access_ != ProxyAccess::digest)
        return "http://" + address();
    return std::string("http://") + proxy_user + ":" + password + "@" + address();
}

std::string TestProxy::log() const {
    return read_file(folder_ / (kind_ == ProxyKind::squid ? "access.log" : "tinyproxy.log"));
}

TunnelStandIn::TunnelStandIn(std::optional<std::uint16_t> divert_port)
    : divert_port_(divert_port), listener_(listen_on_free_port(port_)) {
    thread_ = std::thread([this] {
        while (true) {
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;  // shut down
            serve(client);
            ::close(client);
        }
    });
}

TunnelStandIn::~TunnelStandIn() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

std::string TunnelStandIn::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

// One connection at a time: each one ends when the client gives up on the tunnel.
void TunnelStandIn::serve(int client) const {
    std::string head;
    char buffer[16384];
    while (head.find("\r\n\r\n") == std::string::npos) {
        auto got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    if (!write_all(client, "HTTP/1.1 200 Connection established\r\n\r\n")) return;
    if (!divert_port_) {
        const std::string page = "<html><body>Accept the terms to go on.</body></html>";
        write_all(client, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                              std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
        ::shutdown(client, SHUT_WR);
        while (::recv(client, buffer, sizeof buffer, 0) > 0) {
        }
        return;
    }
    int server = connect_to(*divert_port_);
    if (server < 0) return;
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    bool open = true;
    while (open && ::poll(ends, 2, -1) > 0) {
        for (int side = 0; side < 2 && open; ++side) {
            if (ends[side].revents == 0) continue;
            auto got = ::recv(ends[side].fd, buffer, sizeof buffer, 0);
            open = got > 0 && write_all(ends[1 - side].fd,
                                        std::string_view(buffer, static_cast<std::size_t>(got)));
        }
    }
    ::close(server);
}

}  // namespace fh::test
