#include "support/network_namespace.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace fh::test {

namespace {

std::string failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

void set_address(ifreq& request, const char* address) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &in.sin_addr);
    std::memcpy(&request.ifr_addr, &in, sizeof in);
}

// A tun link 10.200.0.1/24 that nobody reads: packets routed into it wait in its queue until
// it closes, so an echo sent there is never answered. Open as long as `tun` is.
std::optional<std::string> make_silent_link(Fd& tun) {
    tun.fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (tun.fd < 0) return failure("no tun device (/dev/net/tun)");
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(request.ifr_name, "fh-silent", IFNAMSIZ - 1);
    if (::ioctl(tun.fd, TUNSETIFF, &request) != 0) return failure("cannot make a tun link");

    Fd control{::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
    if (control.fd < 0) return failure("no socket to set the link up");
    set_address(request, "10.200.0.1");
    if (::ioctl(control.fd, SIOCSIFADDR, &request) != 0) return failure("cannot address the link");
    set_address(request, "255.255.255.0");
    if (::ioctl(control.fd, SIOCSIFNETMASK, &request) != 0)
        return failure("cannot set the link's network");
    if (::ioctl(control.fd, SIOCGIFFLAGS, &request) != 0) return failure("cannot read the link");
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (::ioctl(control.fd, SIOCSIFFLAGS, &request) != 0) return failure("cannot set the link up");
    return std::nullopt;
}

}  // namespace

std::optional<std::string> in_network_namespace(Link link, const std::function<void()>& body) {
    std::optional<std::string> unmade;
    // A namespace is left per thread, so the rest of the test process stays where it was.
    std::thread inside([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            unmade = failure("cannot make a network namespace (root is needed)");
            return;
        }
        Fd tun;
        if (link == Link::silent) {
            unmade = make_silent_link(tun);
            if (unmade) return;
        }
        body();
    });
    inside.join();
    return unmade;
}

}  // namespace fh::test
