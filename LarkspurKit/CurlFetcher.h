#pragma once
// The live HttpFetcher over libcurl. Secure web addresses only: the request and every
// redirect must be https (plain http is refused, as the family's other platform refuses
// it by default), and the server's certificate is checked against the system's trusted
// authorities. A transfer that moves nothing for the idle time-out (60 s, the usual
// default of desktop loaders; libcurl itself would wait forever) ends as a Failure, and so
// does one that is still going at its deadline (a server may trickle a byte at a time) or
// whose body grows past its cap (a server may send without end): what the kit fetches is
// small, and a fetch must never hold a worker or the memory for long.
#include "LarkspurKit/HttpFetcher.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>

namespace larkspur {

class CurlFetcher final : public HttpFetcher {
public:
    struct Options {
        // How long the connection may stay silent, while connecting or transferring.
        std::chrono::seconds idleTimeout{60};
        // How long the whole fetch may take, redirects included.
        std::chrono::milliseconds deadline{std::chrono::minutes(2)};
        // The largest body taken; a larger one ends the fetch as a Failure.
        size_t maxBody = 1024 * 1024;
        // A file of PEM certificates to trust instead of the system's authorities (tests
        // trust their own server's certificate this way).
        std::optional<std::filesystem::path> trustedCertificates;
    };

    CurlFetcher() : CurlFetcher(Options{}) {}
    explicit CurlFetcher(Options options);

    Response get(const Url& url) override;

private:
    Options options_;
};

}  // namespace larkspur
