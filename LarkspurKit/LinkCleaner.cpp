/*
 * Splits a link's query at each "&", drops the items with a tracking name, and splices the rest
 * between the unchanged text before and after the query. Cleaning and counting share one splitter
 * and one test, so both judge an item alike. The items are views into the query text and must not
 * outlive it.
 */
#include "LarkspurKit/LinkCleaner.h"

#include "LarkspurKit/Unicode.h"

#include <algorithm>
#include <vector>

namespace larkspur::LinkCleaner {
namespace {

// The query's items as written, percent-encoding and all: "a=1&&b" gives "a=1", "", "b".
std::vector<std::string_view> items(std::string_view query) {
    std::vector<std::string_view> out;
    for (size_t start = 0;;) {
        const size_t end = query.find('&', start);
        out.push_back(query.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        // After a trailing "&", start equals the query's size: find fails and substr yields one
        // last empty item.
        start = end + 1;
    }
}

// Without "=", find gives npos and substr takes the whole item, so a bare "fbclid" matches too.
bool isTrackingItem(std::string_view item) { return isTracking(item.substr(0, item.find('='))); }

std::string joined(const std::vector<std::string_view>& kept) {
    std::string out;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i) out += '&';
        out += kept[i];
    }
    return out;
}

}  // namespace

const std::set<std::string, std::less<>>& names() {
    static const std::set<std::string, std::less<>> all = {
        "utm_source", "utm_medium", "utm_campaign", "utm_term",  "utm_content", "utm_id",      "fbclid",
        "gclid",      "dclid",      "gbraid",       "wbraid",    "msclkid",     "yclid",       "twclid",
        "ttclid",     "igshid",     "li_fat_id",    "mc_cid",    "mc_eid",      "_hsenc",      "_hsmi",
        "mkt_tok",    "oly_anon_id", "oly_enc_id",  "vero_id",   "srsltid"};
    return all;
}

bool isTracking(std::string_view name) {
    const std::string lower = Unicode::lowerCased(name);
    return lower.starts_with("utm_") || names().contains(lower);
}

Url clean(const Url& url) {
    if (!url.query()) return url;
    const auto all = items(*url.query());
    std::vector<std::string_view> kept;
    std::copy_if(all.begin(), all.end(), std::back_inserter(kept), [](auto item) { return !isTrackingItem(item); });
    if (kept.size() == all.size()) return url;

    // A query begins at the text's first "?" and runs to its first "#" or its end.
    const std::string& text = url.string();
    const size_t queryStart = text.find('?');
    // With no "#", find gives npos, the largest size_t, so min picks the text's size and the
    // fragment is empty.
    const size_t fragmentStart = std::min(text.find('#', queryStart), text.size());
    std::string cleaned = text.substr(0, queryStart);
    // "/p?utm_id=1&x=2#f" becomes "/p?x=2#f"; without the x item it becomes "/p#f".
    if (!kept.empty()) cleaned += "?" + joined(kept);
    cleaned += text.substr(fragmentStart);
    return Url::parse(cleaned).value_or(url);
}

int64_t trackingCount(const Url& url) {
    if (!url.query()) return 0;
    const auto all = items(*url.query());
    return std::count_if(all.begin(), all.end(), isTrackingItem);
}

}  // namespace larkspur::LinkCleaner
