#include "LarkspurKit/CurlFetcher.h"

#include <curl/curl.h>

#include <memory>

namespace larkspur {
namespace {

// libcurl's global set-up, once per process before the first handle; never undone, since
// a fetch may still run on a worker thread while the process ends.
void initialiseOnce() {
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) throw HttpFetcher::Failure(curl_easy_strerror(code));
}

// Returning less than was given ends the transfer: no exception may cross libcurl.
size_t append(char* data, size_t size, size_t count, void* body) noexcept {
    try {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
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

    std::string body;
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
    // Signals cannot interrupt a name lookup on a worker thread safely.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);

    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        std::string text = curl_easy_strerror(code);
        if (detail[0] != '\0') text += std::string(": ") + detail;
        throw Failure(text);
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return {.status = status, .body = std::move(body)};
}

}  // namespace larkspur
