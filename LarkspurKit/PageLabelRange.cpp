/*
 * Converts a page-label range to and from JSON, names its style for storage and for PDF, and
 * hashes it. The style conversions rest on the name tables following the order of the Style
 * enumerators.
 */
#include "LarkspurKit/PageLabelRange.h"

#include "LarkspurKit/Json.h"

#include <algorithm>
#include <functional>

namespace larkspur {

namespace {

// Position is the enumerator's value: romanLower is 2 and finds "romanLower". Changing a text here
// makes ranges already stored under the old one unreadable.
constexpr std::array<std::string_view, 6> storedNames = {"numbers",      "romanUpper",   "romanLower",
                                                         "lettersUpper", "lettersLower", "none"};
// One entry shorter than the table above: none is the last enumerator and pdfName() returns before
// indexing with it.
constexpr std::array<std::string_view, 5> pdfNames = {"D", "R", "r", "A", "a"};

}  // namespace

std::string_view PageLabelRange::storedName(Style style) { return storedNames[static_cast<size_t>(style)]; }

std::optional<std::string_view> PageLabelRange::pdfName(Style style) {
    if (style == Style::none) return std::nullopt;
    return pdfNames[static_cast<size_t>(style)];
}

// The match is exact, case included; the position found is cast back to the enumerator.
std::optional<PageLabelRange::Style> PageLabelRange::styleNamed(std::string_view storedName) {
    const auto found = std::ranges::find(storedNames, storedName);
    if (found == storedNames.end()) return std::nullopt;
    return static_cast<Style>(found - storedNames.begin());
}

PageLabelRange::PageLabelRange(int64_t startPage, Style style, std::string prefix, int64_t firstNumber)
    : startPage(startPage), style(style), prefix(std::move(prefix)), firstNumber(std::max<int64_t>(firstNumber, 1)) {}

void to_json(Json& out, const PageLabelRange& range) {
    json::put(out, "startPage", range.startPage);
    json::put(out, "style", std::string(PageLabelRange::storedName(range.style)));
    json::put(out, "prefix", range.prefix);
    json::put(out, "firstNumber", range.firstNumber);
}

// Fields are assigned as they are read, so a bad style throws with startPage already replaced.
void from_json(const Json& in, PageLabelRange& range) {
    range.startPage = json::required<int64_t>(in, "startPage");
    const std::string name = json::required<std::string>(in, "style");
    const std::optional<PageLabelRange::Style> style = PageLabelRange::styleNamed(name);
    if (!style)
        throw DecodingError("style: dataCorrupted: Cannot initialize Style from invalid String value " + name);
    range.style = *style;
    range.prefix = json::required<std::string>(in, "prefix");
    range.firstNumber = json::required<int64_t>(in, "firstNumber");
}

}  // namespace larkspur

// Covers the same four fields that equality compares, so equal ranges hash alike; a field added to
// the range may be left out here without breaking that.
size_t std::hash<larkspur::PageLabelRange>::operator()(const larkspur::PageLabelRange& range) const noexcept {
    size_t hash = std::hash<int64_t>{}(range.startPage);
    // Mixing in shifted copies of the running hash makes the order of the fields count.
    const auto combine = [&](size_t next) { hash ^= next + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    combine(static_cast<size_t>(range.style));
    combine(std::hash<std::string>{}(range.prefix));
    combine(std::hash<int64_t>{}(range.firstNumber));
    return hash;
}
