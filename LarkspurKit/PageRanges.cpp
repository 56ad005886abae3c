/*
 * Reads page-range texts into checked ranges, and writes ranges as labels. parse cuts the text
 * into items, range cuts an item at its dash, and number checks each end; the first error is
 * handed up unchanged. The pieces are views into the decoded string that parse holds, so they must
 * not outlive it, and errors carry their own UTF-8 copy of the item.
 */
#include "LarkspurKit/PageRanges.h"

#include "LarkspurKit/Blanks.h"
#include "LarkspurKit/Unicode.h"

#include <array>
#include <charconv>
#include <optional>

namespace larkspur {

std::string_view PageRangeError::caseName() const {
    // In the order of the alternatives of PageRangeError::Case, whose index selects the name.
    static constexpr std::array<std::string_view, 4> names = {"unreadable", "outOfRange", "backwards", "empty"};
    return names[value.index()];
}

namespace PageRanges {

namespace {

using Blanks::trimmed;

// The pieces between separators, empty ones included.
std::vector<std::u32string_view> split(std::u32string_view text, char32_t separator) {
    // There is one piece more than there are separators, so the result is never empty and parts[0]
    // in range exists: "7-" gives "7" and "".
    std::vector<std::u32string_view> out;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(separator, from);
        out.push_back(text.substr(from, at == std::u32string_view::npos ? std::u32string_view::npos : at - from));
        if (at == std::u32string_view::npos) return out;
        from = at + 1;
    }
}

// A decimal integer: an optional sign, then one or more ASCII digits, fitting 64 bits.
// (A part never holds "-": the item was split at each one.)
std::optional<int64_t> decimal(std::u32string_view part) {
    // std::from_chars does not accept a leading plus, so it is removed first.
    if (part.starts_with(U'+')) part.remove_prefix(1);
    std::string digits;
    for (char32_t c : part) {
        if (c < U'0' || c > U'9') return std::nullopt;
        digits += static_cast<char>(c);
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for 64 bits also ends here, so it is reported as unreadable and not as
    // out of range.
    if (digits.empty() || error != std::errc()) return std::nullopt;
    return value;
}

// One number of `item`, within 1...pageCount.
std::expected<int64_t, PageRangeError> number(std::u32string_view part, std::u32string_view item, int64_t pageCount) {
    const std::optional<int64_t> value = decimal(trimmed(part));
    if (!value) return std::unexpected(PageRangeError::unreadable(Unicode::utf8(item)));
    if (*value < 1 || *value > pageCount) return std::unexpected(PageRangeError::outOfRange(*value, pageCount));
    return *value;
}

std::expected<PageRange, PageRangeError> range(std::u32string_view item, int64_t pageCount) {
    // "1-2-3" makes three parts and is unreadable; "-5" makes two, and its empty first part fails
    // in number.
    const std::vector<std::u32string_view> parts = split(item, U'-');
    if (parts.size() > 2) return std::unexpected(PageRangeError::unreadable(Unicode::utf8(item)));
    const auto lower = number(parts[0], item, pageCount);
    if (!lower) return std::unexpected(lower.error());
    if (parts.size() == 1) return PageRange{.lower = *lower, .upper = *lower};
    // An empty second part is an open end: to the last page.
    const auto upper = trimmed(parts[1]).empty() ? pageCount : number(parts[1], item, pageCount);
    if (!upper) return std::unexpected(upper.error());
    // An open end cannot fail here, since the lower number was already checked against pageCount:
    // "7-" of 10 pages gives 7 to 10.
    if (*upper < *lower) return std::unexpected(PageRangeError::backwards(*lower, *upper));
    return PageRange{.lower = *lower, .upper = *upper};
}

}  // namespace

std::expected<std::vector<PageRange>, PageRangeError> parse(std::string_view text, int64_t pageCount) {
    std::u32string scalars = Unicode::scalars(text);
    // Done on code points, where each dash is a single element that can be replaced in place, and
    // before any splitting, so that later steps meet only "-".
    for (char32_t& c : scalars)
        if (c == U'\u2013' || c == U'\u2014') c = U'-';
    std::vector<std::u32string_view> items;
    for (std::u32string_view piece : split(scalars, U','))
        if (const std::u32string_view item = trimmed(piece); !item.empty()) items.push_back(item);
    if (items.empty()) return std::unexpected(PageRangeError::empty());
    std::vector<PageRange> out;
    for (std::u32string_view item : items) {
        const auto one = range(item, pageCount);
        // One bad item discards the ranges read before it.
        if (!one) return std::unexpected(one.error());
        out.push_back(*one);
    }
    return out;
}

std::vector<PageRange> everyPage(int64_t count) {
    std::vector<PageRange> out;
    for (int64_t page = 1; page <= count; ++page) out.push_back({.lower = page, .upper = page});
    return out;
}

std::string label(int64_t lower, int64_t upper) {
    if (lower == upper) return std::to_string(lower);
    // Joined with the plain hyphen that parse splits at.
    return std::to_string(lower) + "-" + std::to_string(upper);
}

}  // namespace PageRanges
}  // namespace larkspur
