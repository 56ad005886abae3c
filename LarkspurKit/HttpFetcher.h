#pragma once
// The kit's one way to the network: a plain GET of an address. The live value is a
// CurlFetcher; tests give a scripted one, so that no test reaches the network.
#include "LarkspurKit/Url.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace larkspur {

class HttpFetcher {
public:
    // The final answer, after any redirects.
    struct Response {
        int64_t status = 0;
        std::string body;

        bool operator==(const Response&) const = default;
    };

    // No answer came: the address could not be reached, the connection broke, the
    // server's certificate was not trusted, a redirect led somewhere not allowed, or
    // nothing arrived for too long. The text says which.
    struct Failure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    virtual ~HttpFetcher() = default;

    // One GET of `url`, without headers, caching or a time limit of the caller's own;
    // blocks until the answer or the failure. May be called from any thread.
    virtual Response get(const Url& url) = 0;

    // The live fetcher with its standard settings, shared by the whole process.
    static std::shared_ptr<HttpFetcher> live();
};

}  // namespace larkspur
