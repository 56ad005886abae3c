#include "LarkspurKit/CurlFetcher.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace larkspur {
namespace {

// libcurl's global set-up, once per process before the first handle; never undone, since
// a fetch may still run on a worker thread while the process ends.
void initialiseOnce() {
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) throw HttpFetcher::Failure(curl_easy_strerror(code));
}

// The body as it arrives, up to its cap.
struct Body {
    std::string bytes;
    size_t cap = 0;
    bool tooLarge = false;
};

// Returning less than was given ends the transfer: no exception may cross libcurl.
size_t append(char* data, size_t size, size_t count, void* target) noexcept {
    auto& body = *static_cast<Body*>(target);
    const size_t given = size * count;
    if (given > body.cap - body.bytes.size()) {
        body.tooLarge = true;
        return 0;
    }
    try {
        body.bytes.append(data, given);
        return given;
    } catch (...) {
        return 0;
    }
}

struct HandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// Redirects followed at most, as browsers do; a loop of them then fails.
constexpr long maxRedirects = 20;

}  // namespace

std::shared_ptr<HttpFetcher> HttpFetcher::live() {
    static const std::shared_ptr<HttpFetcher> fetcher = std::make_shared<CurlFetcher>();
    return fetcher;
}

CurlFetcher::CurlFetcher(Options options) : options_(std::move(options)) {}

HttpFetcher::Response CurlFetcher::get(const Url& url) {
    initialiseOnce();
    const std::unique_ptr<CURL, HandleDeleter> handle(curl_easy_init());
    if (!handle) throw Failure("libcurl could not make a handle");
    CURL* curl = handle.get();

    Body body{.cap = options_.maxBody};
    char detail[CURL_ERROR_SIZE] = {};
    const long idle = static_cast<long>(options_.idleTimeout.count());
    curl_easy_setopt(curl, CURLOPT_URL, url.string().c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (options_.trustedCertificates) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, options_.trustedCertificates->c_str());
    }
    // Silence while connecting, and less than a byte a second for the idle time afterwards.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, idle);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, idle);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.deadline.count()));
    // A body announced as too large is refused before it comes; one that is not announced
    // is cut off as it passes the cap.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBody));
    // Signals cannot interrupt a name lookup on a worker thread safely.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);

    const CURLcode code = curl_easy_perform(curl);
    if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        throw Failure("the answer is larger than " + std::to_string(options_.maxBody) + " bytes");
    if (code != CURLE_OK) {
        std::string text = curl_easy_strerror(code);
        if (detail[0] != '\0') text += std::string(": ") + detail;
        throw Failure(text);
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return {.status = status, .body = std::move(body.bytes)};
}

}  // namespace larkspur
