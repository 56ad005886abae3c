/*
 * Listens on a unix socket and shuttles bytes between each accepted client and a connection of its
 * own to the bus. The constructor opens the socket and then starts one thread, which runs relay()
 * and alone owns the links. Bytes from a client are searched for the trigger before they are
 * forwarded, while bytes from the bus pass unsearched. The test's thread shares just the atomic
 * tripped_ flag and the stop token with that loop, and the destructor ends the loop before the
 * listening socket closes.
 */
#include "testing/BusRelay.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace orrery::test {
namespace {

sockaddr_un socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= keeps room for the terminating null that the copy below includes: with a 108-byte
    // sun_path the longest path is 107 characters.
    if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Writes all of `bytes` to `fd`; false when the other end has gone.
bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return; a plain send would raise
        // SIGPIPE and could end the test process.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

// One client's connection and its way to the real bus; -1 where there is none.
struct Link {
    int client = -1;
    int bus = -1;
    bool held = false;

    void close() {
        // The exchange leaves -1 behind, so closing a link twice is harmless and client < 0 marks
        // a dead link.
        for (int* fd : {&client, &bus})
            if (*fd >= 0) ::close(std::exchange(*fd, -1));
    }
};

}  // namespace

BusRelay::BusRelay(const std::string& busAddress, std::string trigger, Then then)
    : trigger_(std::move(trigger)), then_(then) {
    const size_t at = busAddress.find("path=");
    if (at == std::string::npos) throw std::runtime_error("not a unix socket address: " + busAddress);
    // For "unix:path=/run/bus,guid=1" at is 5 and the comma is at 18, so 8 characters are taken
    // from 10. Without a comma the count is huge and substr stops at the end.
    bus_ = busAddress.substr(at + 5, busAddress.find(',', at) - at - 5);
    const std::string path = (folder_ / "bus").string();
    listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = socketAddress(path);
    if (listening_ < 0 || ::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening_, 16) != 0)
        throw std::runtime_error("cannot listen at " + path + ": " + std::strerror(errno));
    address_ = "unix:path=" + path;
    // Started last, because relay() uses the listening socket and bus_ at once.
    thread_ = std::jthread([this](std::stop_token stop) { relay(std::move(stop)); });
}

BusRelay::~BusRelay() {
    thread_.request_stop();
    thread_.join();
    ::close(listening_);
}

void BusRelay::relay(std::stop_token stop) {
    std::vector<Link> links;
    const auto trip = [&](Link& link) {
        tripped_ = true;
        if (then_ == Then::cut) link.close();
        // Set for a cut link too; the loop skips held links, so a held client's socket stays open
        // and unread.
        link.held = true;
    };
    while (!stop.stop_requested()) {
        std::vector<pollfd> ready{{.fd = listening_, .events = POLLIN, .revents = 0}};
        for (const Link& link : links)
            if (!link.held && link.client >= 0)
                for (const int fd : {link.client, link.bus}) ready.push_back({.fd = fd, .events = POLLIN, .revents = 0});
        // The 50 ms limit bounds how long a stop request goes unnoticed while no socket is active.
        if (::poll(ready.data(), ready.size(), 50) <= 0) continue;
        // A link accepted below has no entries in ready, so this pass must stop at the old count.
        const size_t polled = links.size();

        if (ready[0].revents & POLLIN) {
            Link link{.client = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC)};
            if (link.client >= 0) {
                if (trigger_.empty()) {
                    trip(link);
                } else {
                    link.bus = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    const sockaddr_un address = socketAddress(bus_);
                    if (::connect(link.bus, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                        link.close();
                }
                links.push_back(link);
            }
        }
        size_t at = 1;
        for (size_t n = 0; n < polled; ++n) {
            Link& link = links[n];
            // Must skip exactly the links left out when ready was filled, or at would pair later
            // links with the wrong entries.
            if (link.held || link.client < 0) continue;
            const pollfd fromClient = ready[at++];
            const pollfd fromBus = ready[at++];
            std::array<char, 65536> buffer{};
            if (fromClient.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = ::read(link.client, buffer.data(), buffer.size());
                const std::string_view bytes(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
                if (got <= 0) {
                    link.close();
                    continue;
                }
                if (bytes.find(trigger_) != std::string_view::npos) {
                    // The whole chunk that holds the trigger is dropped, so the bus doesn't see
                    // it.
                    trip(link);
                    continue;
                }
                if (!sendAll(link.bus, bytes)) link.close();
            }
            if (link.client >= 0 && (fromBus.revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t got = ::read(link.bus, buffer.data(), buffer.size());
                if (got <= 0 || !sendAll(link.client, std::string_view(buffer.data(), static_cast<size_t>(got))))
                    link.close();
            }
        }
    }
    for (Link& link : links) link.close();
}

}  // namespace orrery::test
