#include "testing/LoopbackHttpsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace orrery::test {
namespace {

// Reports the earliest error in OpenSSL's queue for this thread, so it should be called right
// after the step that failed.
[[noreturn]] void fail(const std::string& what) {
    char detail[256] = {};
    ERR_error_string_n(ERR_get_error(), detail, sizeof detail);
    throw std::runtime_error("test server: " + what + ": " + detail);
}

template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* value) const { Free(value); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Session = std::unique_ptr<SSL, Freer<SSL, SSL_free>>;

void addExtension(X509* certificate, int id, const char* value) {
    X509V3_CTX context;
    // Issuer and subject are the same certificate because it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
    if (extension == nullptr || X509_add_ext(certificate, extension, -1) != 1) fail("extension");
    // X509_add_ext stores a copy, so the original is still ours to free.
    X509_EXTENSION_free(extension);
}

// A self-signed certificate for 127.0.0.1, valid from an hour ago for a day.
Certificate selfSigned(EVP_PKEY* key) {
    Certificate certificate(X509_new());
    X509* x = certificate.get();
    // Versions count from zero, so 2 means X.509 v3, the first version that allows extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 86400);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(x, name);
    addExtension(x, NID_basic_constraints, "critical,CA:TRUE");
    // Clients check an IP address against this extension, so the common name alone would not be
    // enough.
    addExtension(x, NID_subject_alt_name, "IP:127.0.0.1");
    // Signing comes last because the signature covers all the fields set above.
    if (X509_sign(x, key, EVP_sha256()) == 0) fail("signing");
    return certificate;
}

void writePem(const std::filesystem::path& file, X509* certificate) {
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "w"), &std::fclose);
    if (!out || PEM_write_X509(out.get(), certificate) != 1) fail("writing " + file.string());
}

}  // namespace

class LoopbackHttpsServer::Tls {
public:
    // The key and certificate may go at the end of this constructor, as the context holds its own
    // references to them.
    explicit Tls(const std::filesystem::path& pem) {
        Key key(EVP_EC_gen("P-256"));
        if (!key) fail("key");
        Certificate certificate = selfSigned(key.get());
        writePem(pem, certificate.get());
        context.reset(SSL_CTX_new(TLS_server_method()));
        if (!context || SSL_CTX_use_certificate(context.get(), certificate.get()) != 1 ||
            SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1)
            fail("context");
    }

    // A deleter of no type of this file's own (its anonymous namespace): a unity batch
    // compiles this file with others, and a class they all see must hold no type only this
    // file has.
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> context{nullptr, &SSL_CTX_free};
};

LoopbackHttpsServer::LoopbackHttpsServer() : tls_(std::make_unique<Tls>(certificateFile())) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (listener_ < 0 || wake_ < 0) throw std::system_error(errno, std::generic_category(), "test server socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero, so the system picks a free one and getsockname below reads which; tests
    // running side by side do not collide.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::system_error(errno, std::generic_category(), "test server listen");
    port_ = ntohs(address.sin_port);
    // Started last, when the descriptors the thread uses are set. A client that connects sooner
    // waits in the listen queue.
    thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
    // The order matters: the stop is requested before the wake-up, so that the woken thread sees
    // it, and the descriptors are closed only after the join, when the thread no longer uses them.
    thread_.request_stop();
    const uint64_t one = 1;
    // Nothing reads the eventfd, so it stays readable and ends each later poll too, not just the
    // current one.
    [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
    thread_.join();
    ::close(listener_);
    ::close(wake_);
}

std::string LoopbackHttpsServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

// The response is sent as it stands, so it must hold the status line and headers as well. A second
// answer for the same path replaces the first.
void LoopbackHttpsServer::answer(const std::string& path, std::string response) {
    std::scoped_lock hold(lock_);
    answers_[path] = std::move(response);
}

int LoopbackHttpsServer::connections() const {
    std::scoped_lock hold(lock_);
    return connections_;
}

std::vector<std::string> LoopbackHttpsServer::requests() const {
    std::scoped_lock hold(lock_);
    return requests_;
}

void LoopbackHttpsServer::serve(std::stop_token stop) {
    // A client that hangs up while an answer is written leaves the write failing, not the
    // process ending: the broken pipe's signal stays pending on this thread, which drops it.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!stop.stop_requested()) {
        pollfd fds[] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
        // An interrupted poll or a wake-up goes back to the loop's condition, which tells the two
        // apart.
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        {
            std::scoped_lock hold(lock_);
            // Counted before the handshake, so a client that refuses the certificate is counted
            // too.
            ++connections_;
        }
        handle(client, stop);
        ::close(client);
    }
}

// Returns true when the client has gone, and false on a wake-up or a failed poll.
bool LoopbackHttpsServer::waitForClose(int client, std::stop_token stop) const {
    char bytes[4096];
    while (!stop.stop_requested()) {
        pollfd fds[] = {{client, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0) return false;
        // Whatever the client still sends is dropped unread; nothing or an error is its close.
        if (::recv(client, bytes, sizeof bytes, 0) <= 0) return true;
    }
    return false;
}

void LoopbackHttpsServer::handle(int client, std::stop_token stop) {
    // Read once, so the whole connection keeps to one manner.
    const Manner manner = manner_;
    if (manner == Manner::silentBeforeHandshake) {
        waitForClose(client, stop);
        return;
    }
    Session session(SSL_new(tls_->context.get()));
    SSL_set_fd(session.get(), client);
    if (SSL_accept(session.get()) != 1) return;  // the client refused the certificate, for one
    std::string request;
    char buffer[4096];
    // The headers may arrive in several pieces, so reading goes on until the blank line that ends
    // them; a body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int got = SSL_read(session.get(), buffer, sizeof buffer);
        if (got <= 0) return;
        request.append(buffer, static_cast<size_t>(got));
    }
    // For "GET /a HTTP/1.1" the first space is at 3, so start is 4; the next is at 6, which leaves
    // the two characters "/a".
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    std::string response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    {
        std::scoped_lock hold(lock_);
        // Recorded before anything is sent, so a test that has its answer also finds the request
        // here, even one answered with 404.
        requests_.push_back(path);
        if (auto it = answers_.find(path); it != answers_.end()) response = it->second;
    }
    if (manner == Manner::silentAfterRequest) {
        waitForClose(client, stop);
        return;
    }
    if (manner == Manner::trickle) {
        // Sends two bytes at a time with a pause of up to a second after each: a response of 5
        // bytes goes out as 2, 2 and 1.
        for (size_t at = 0; at < response.size(); at += 2) {
            const int piece = static_cast<int>(std::min<size_t>(2, response.size() - at));
            if (SSL_write(session.get(), response.data() + at, piece) <= 0) return;
            pollfd wake{wake_, POLLIN, 0};
            // Zero means the second passed quietly; a wake-up or an error breaks off the answer so
            // that the destructor need not wait for the rest.
            if (::poll(&wake, 1, 1000) != 0 || stop.stop_requested()) return;
        }
    } else {
        SSL_write(session.get(), response.data(), static_cast<int>(response.size()));
    }
    // Tells the client that the answer ended on purpose and was not cut off.
    SSL_shutdown(session.get());
}

}  // namespace orrery::test
