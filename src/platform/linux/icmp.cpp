#include "platform/icmp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace fh::platform {

namespace {

constexpr std::size_t payload_size = 32;
constexpr std::uint8_t payload_byte = 0x46;

std::uint16_t checksum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (size % 2 != 0) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

// An echo socket that needs no privileges where the system allows it (ping_group_range),
// else a raw one, which only a privileged process may open.
struct EchoSocket {
    int fd = -1;
    bool raw = false;
    EchoSocket() {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd < 0) {
            fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
            raw = true;
        }
    }
    ~EchoSocket() {
        if (fd >= 0) ::close(fd);
    }
    EchoSocket(const EchoSocket&) = delete;
    EchoSocket& operator=(const EchoSocket&) = delete;
};

// Raw sockets see every echo reply of the machine; the identifier tells ours apart from
// those of other pings running at the same time.
std::uint16_t next_identifier() {
    static std::atomic<std::uint16_t> counter{static_cast<std::uint16_t>(::getpid())};
    return counter.fetch_add(7919);
}

}  // namespace

std::optional<Ipv4> resolve_ipv4(const std::string& host) {
    if (host.find('\0') != std::string::npos) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), "0", &hints, &found) != 0) return std::nullopt;
    std::optional<Ipv4> first;
    for (auto* entry = found; entry != nullptr && !first; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        Ipv4 address;
        std::memcpy(address.data(), &in->sin_addr, address.size());
        first = address;
    }
    ::freeaddrinfo(found);
    return first;
}

std::optional<std::chrono::milliseconds> icmp_echo(const Ipv4& address,
                                                   std::chrono::milliseconds limit) {
    EchoSocket socket;
    if (socket.fd < 0) return std::nullopt;

    const std::uint16_t identifier = next_identifier();
    const std::uint16_t sequence = 1;
    std::uint8_t request[sizeof(icmphdr) + payload_size];
    icmphdr header{};
    header.type = ICMP_ECHO;
    header.un.echo.id = htons(identifier);
    header.un.echo.sequence = htons(sequence);
    std::memcpy(request, &header, sizeof header);
    std::memset(request + sizeof header, payload_byte, payload_size);
    header.checksum = htons(checksum(request, sizeof request));
    std::memcpy(request, &header, sizeof header);

    sockaddr_in target{};
    target.sin_family = AF_INET;
    std::memcpy(&target.sin_addr, address.data(), address.size());

    const auto sent = std::chrono::steady_clock::now();
    const auto deadline = sent + limit;
    if (::sendto(socket.fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&target),
                 sizeof target) < 0) {
        return std::nullopt;
    }
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd ready{socket.fd, POLLIN, 0};
        int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return std::nullopt;

        std::uint8_t reply[1024];
        sockaddr_in from{};
        socklen_t from_size = sizeof from;
        ssize_t n = ::recvfrom(socket.fd, reply, sizeof reply, 0,
                               reinterpret_cast<sockaddr*>(&from), &from_size);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return std::nullopt;  // an error the network reported, such as an unreachable host
        }
        const auto received = std::chrono::steady_clock::now();
        std::size_t offset = 0;
        if (socket.raw) {
            if (n < 1) continue;
            offset = static_cast<std::size_t>(reply[0] & 0x0F) * 4;
        }
        if (static_cast<std::size_t>(n) < offset + sizeof(icmphdr)) continue;
        if (std::memcmp(&from.sin_addr, address.data(), address.size()) != 0) continue;
        icmphdr answer;
        std::memcpy(&answer, reply + offset, sizeof answer);
        if (answer.type != ICMP_ECHOREPLY || ntohs(answer.un.echo.sequence) != sequence) continue;
        // The kernel picks the identifier of a datagram echo socket and filters replies itself.
        if (socket.raw && ntohs(answer.un.echo.id) != identifier) continue;
        return std::chrono::floor<std::chrono::milliseconds>(received - sent);
    }
}

}  // namespace fh::platform
