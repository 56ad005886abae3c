#pragma once
// An HTTPS server on 127.0.0.1 for one test, with a certificate made for it that only
// clients told to trust certificateFile() accept. It serves one connection at a time, in
// the manner the test sets: answering each request path with the raw HTTP response given
// for it (404 for any other), staying silent before the TLS handshake, completing the
// handshake and reading the request but never answering, or answering two bytes a second.
// The server stops when the object goes.
#include "testing/TempDir.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orrery::test {

class LoopbackHttpsServer {
public:
    enum class Manner { answer, silentBeforeHandshake, silentAfterRequest, trickle };

    // Makes the certificate and starts listening; throws when it cannot.
    LoopbackHttpsServer();
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    // The server's certificate (PEM), for a client to trust.
    std::filesystem::path certificateFile() const { return folder_ / "server.pem"; }
    uint16_t port() const { return port_; }
    // "https://127.0.0.1:<port><path>".
    std::string url(const std::string& path) const;

    // Answers a request for `path` with `response`, written as it is ("HTTP/1.1 200 OK\r\n...").
    void answer(const std::string& path, std::string response);
    void setManner(Manner manner) { manner_ = manner; }

    // How many connections were accepted, and the paths requested, in order.
    int connections() const;
    std::vector<std::string> requests() const;

private:
    class Tls;

    void serve(std::stop_token stop);
    void handle(int client, std::stop_token stop);
    bool waitForClose(int client, std::stop_token stop) const;

    TempDir folder_;
    std::unique_ptr<Tls> tls_;
    int listener_ = -1;
    int wake_ = -1;  // an eventfd that wakes the server when it is to stop
    uint16_t port_ = 0;
    std::atomic<Manner> manner_{Manner::answer};
    mutable std::mutex lock_;
    std::map<std::string, std::string> answers_;  // guarded by lock_
    int connections_ = 0;                         // guarded by lock_
    std::vector<std::string> requests_;           // guarded by lock_
    std::jthread thread_;
};

}  // namespace orrery::test
