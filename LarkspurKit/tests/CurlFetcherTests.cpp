/*
 * Runs the fetcher against an HTTPS server on the loopback address and checks both what the caller
 * gets and what the server saw. A test registers raw HTTP answers by path or sets a manner of
 * misbehaving, fetches, and then often compares the server's record of connections and requests.
 * That record shows how far a refused fetch got, which the error text alone cannot. Each test gets
 * a fresh server and fetcher, so the counts start at zero.
 */
#include "LarkspurKit/CurlFetcher.h"

#include "testing/LoopbackHttpsServer.h"

#include <gtest/gtest.h>

namespace larkspur {
namespace {

using orrery::test::LoopbackHttpsServer;

// The length is counted from the body, so the client knows where the answer ends without waiting
// for the close.
std::string ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string redirect(const std::string& location) {
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// The text of the Failure that `get` throws, or "no failure".
std::string failure(HttpFetcher& fetcher, const std::string& address) {
    // Only Failure is turned into text; another kind of exception escapes and fails the test.
    try {
        fetcher.get(*Url::parse(address));
    } catch (const HttpFetcher::Failure& e) {
        return e.what();
    }
    return "no failure";
}

class CurlFetcherTest : public testing::Test {
protected:
    // The server must stay declared before the fetcher: members are initialised in order, and the
    // fetcher's options ask the server for its certificate file.
    LoopbackHttpsServer server;
    CurlFetcher fetcher{CurlFetcher::Options{.idleTimeout = std::chrono::seconds(1),
                                             .trustedCertificates = server.certificateFile()}};
};

TEST_F(CurlFetcherTest, ReadsTheStatusAndBodyAfterSecureRedirects) {
    server.answer("/apps.json", ok(R"({"apps":[]})"));
    server.answer("/moved", redirect(server.url("/apps.json")));
    // Nothing is registered for /elsewhere. Its 404 comes back as an ordinary response and is not
    // thrown as a Failure.
    const struct {
        const char* path;
        HttpFetcher::Response expected;
    } cases[] = {
        {"/apps.json", {.status = 200, .body = R"({"apps":[]})"}},
        {"/elsewhere", {.status = 404, .body = ""}},
        {"/moved", {.status = 200, .body = R"({"apps":[]})"}},
    };
    for (const auto& c : cases) EXPECT_EQ(fetcher.get(*Url::parse(server.url(c.path))), c.expected) << c.path;
    // Three fetches make four requests, because following /moved asks for /apps.json again.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/apps.json", "/elsewhere", "/moved", "/apps.json"}));
}

TEST_F(CurlFetcherTest, RefusesPlainHttpForTheRequestAndForARedirect) {
    // The plain address uses the HTTPS server's own port, so an attempt to reach it would show up
    // as a connection.
    const std::string plain = "http://127.0.0.1:" + std::to_string(server.port()) + "/apps.json";
    server.answer("/downgrade", redirect(plain));
    EXPECT_TRUE(failure(fetcher, plain).starts_with("Unsupported protocol")) << failure(fetcher, plain);
    EXPECT_EQ(server.connections(), 0);

    const std::string text = failure(fetcher, server.url("/downgrade"));
    EXPECT_TRUE(text.starts_with("Unsupported protocol")) << text;
    EXPECT_EQ(server.connections(), 1);  // the plain address was never reached
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/downgrade"});
}

TEST_F(CurlFetcherTest, RefusesAServerWhoseCertificateItDoesNotTrust) {
    server.answer("/apps.json", ok("{}"));
    // Without the server's certificate file in its options, this fetcher has no reason to accept
    // the certificate.
    CurlFetcher trustingTheSystem(CurlFetcher::Options{.idleTimeout = std::chrono::seconds(1)});
    const std::string text = failure(trustingTheSystem, server.url("/apps.json"));
    EXPECT_NE(text, "no failure");
    // The refusal has to come during the handshake, before a path is sent.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CurlFetcherTest, ASilentServerEndsAtTheIdleTimeout) {
    for (auto manner : {LoopbackHttpsServer::Manner::silentBeforeHandshake,
                        LoopbackHttpsServer::Manner::silentAfterRequest}) {
        server.setManner(manner);
        const std::string text = failure(fetcher, server.url("/apps.json"));
        EXPECT_TRUE(text.starts_with("Timeout was reached")) << static_cast<int>(manner) << ": " << text;
    }
    // Two fetches leave one request, since the first manner falls silent before the handshake and
    // never gets to read a path.
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/apps.json"});
}

// The catalog is a few KiB: a body far beyond that is refused, whether the server
// announces its length or sends it until it closes.
TEST_F(CurlFetcherTest, ABodyLargerThanTheCapEndsTheFetch) {
    // Twice the cap of 1048576 bytes. The /fits body is exactly at the cap and is still taken, so
    // the limit is inclusive.
    const std::string big(2 * 1024 * 1024, 'x');
    server.answer("/announced", ok(big));
    // With no Content-Length the body ends at the close, so the fetcher can notice the excess only
    // by counting what arrives.
    server.answer("/unannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big);
    server.answer("/fits", ok(std::string(1024 * 1024, 'y')));
    for (const char* path : {"/announced", "/unannounced"})
        EXPECT_EQ(failure(fetcher, server.url(path)), "the answer is larger than 1048576 bytes") << path;
    EXPECT_EQ(fetcher.get(*Url::parse(server.url("/fits"))).body.size(), 1024u * 1024u);
}

// Two bytes a second keep the connection from ever falling idle; the deadline ends it.
TEST_F(CurlFetcherTest, AServerThatTricklesEndsAtTheDeadline) {
    server.setManner(LoopbackHttpsServer::Manner::trickle);
    server.answer("/apps.json", ok(std::string(1000, ' ')));
    // At two bytes a second the 1000 bytes would take over eight minutes. The idle time-out is 30
    // seconds, so an end within 20 can only be the deadline's doing.
    CurlFetcher bounded(CurlFetcher::Options{.idleTimeout = std::chrono::seconds(30),
                                             .deadline = std::chrono::seconds(1),
                                             .trustedCertificates = server.certificateFile()});
    const auto started = std::chrono::steady_clock::now();
    const std::string text = failure(bounded, server.url("/apps.json"));
    EXPECT_TRUE(text.starts_with("Timeout was reached")) << text;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "far short of the idle time-out";
}

}  // namespace
}  // namespace larkspur
