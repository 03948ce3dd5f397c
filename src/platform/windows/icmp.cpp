#include "platform/icmp.h"

// winsock2.h must come before windows.h, which would otherwise pull in the old winsock.h.
#include <winsock2.h>
// Then windows.h, then the headers that use the types of both.
#include <windows.h>
#include <ws2tcpip.h>
// The IP helper's types first,
#include <iphlpapi.h>
// then its ICMP functions, which use them.
#include <icmpapi.h>

#include <cstring>
#include <memory>

#include "platform/windows/utf16.h"

namespace fh::platform {

namespace {

constexpr WORD payload_size = 32;
constexpr unsigned char payload_byte = 0x46;
// One reply with its payload and room for an ICMP error: the least IcmpSendEcho takes.
constexpr DWORD reply_size = sizeof(ICMP_ECHO_REPLY) + payload_size + 8;

// The resolver needs Winsock started once per process; it stays started until the end.
bool winsock_ready() {
    static const bool ready = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}

struct AddressesFree {
    void operator()(ADDRINFOW* found) const { ::FreeAddrInfoW(found); }
};

struct IcmpClose {
    void operator()(HANDLE handle) const { ::IcmpCloseHandle(handle); }
};

}  // namespace

std::optional<Ipv4> resolve_ipv4(const std::string& host) {
    // An empty name would make the resolver answer for this computer itself.
    if (host.empty() || host.find('\0') != std::string::npos || !winsock_ready())
        return std::nullopt;
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    ADDRINFOW* found = nullptr;
    if (::GetAddrInfoW(to_utf16(host).c_str(), L"0", &hints, &found) != 0) return std::nullopt;
    std::unique_ptr<ADDRINFOW, AddressesFree> owned(found);
    for (auto* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        Ipv4 address;
        std::memcpy(address.data(), &in->sin_addr, address.size());
        return address;
    }
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> icmp_echo(const Ipv4& address,
                                                   std::chrono::milliseconds limit) {
    HANDLE raw = ::IcmpCreateFile();
    if (raw == INVALID_HANDLE_VALUE) return std::nullopt;
    std::unique_ptr<void, IcmpClose> icmp(raw);
    IPAddr target;
    std::memcpy(&target, address.data(), sizeof target);
    unsigned char payload[payload_size];
    std::memset(payload, payload_byte, sizeof payload);
    alignas(ICMP_ECHO_REPLY) unsigned char replies[reply_size];
    DWORD count = ::IcmpSendEcho(icmp.get(), target, payload, payload_size, nullptr, replies,
                                 reply_size, static_cast<DWORD>(limit.count()));
    if (count == 0) return std::nullopt;
    const auto* reply = reinterpret_cast<const ICMP_ECHO_REPLY*>(replies);
    if (reply->Status != IP_SUCCESS) return std::nullopt;
    return std::chrono::milliseconds(reply->RoundTripTime);
}

}  // namespace fh::platform
