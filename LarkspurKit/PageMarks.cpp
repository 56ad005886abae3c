/*
 * Computes what a stamping tool needs to place a mark: page indices, expanded text, Bates and line
 * numbers, and the corner of the mark's box. The functions share no state and can be called in any
 * order. Sums that could pass 64 bits are made in WideInteger.
 */
#include "LarkspurKit/PageMarks.h"

#include "LarkspurKit/Blanks.h"
#include "LarkspurKit/PageRanges.h"
#include "LarkspurKit/WideInteger.h"

#include <algorithm>
#include <limits>
#include <set>

namespace larkspur::PageMarks {

namespace {

// Every occurrence of `token` replaced by `value`, scanning on past what was put in.
std::string replaced(std::string text, std::string_view token, std::string_view value) {
    // The search resumes behind the inserted value. Starting again at the same place would never
    // end for a value that contains its own token.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

}  // namespace

std::optional<std::vector<int64_t>> pages(const PageMark& mark, int64_t pageCount) {
    std::vector<int64_t> out;
    if (Blanks::trimmed(mark.pages).empty()) {
        for (int64_t page = 0; page < pageCount; ++page) out.push_back(page);
        return out;
    }
    const auto ranges = PageRanges::parse(mark.pages, pageCount);
    if (!ranges) return std::nullopt;
    // The set sorts the pages and drops repeats, and the step from 1-based to 0-based happens on
    // insertion: "3-5, 4, 1" gives 0, 2, 3, 4.
    std::set<int64_t> indices;
    for (const PageRange& range : *ranges)
        for (int64_t page = range.lower; page <= range.upper; ++page) indices.insert(page - 1);
    out.assign(indices.begin(), indices.end());
    return out;
}

std::string expand(std::string_view templateText, int64_t page, int64_t pages, std::string_view date,
                   std::string_view file, const std::optional<std::string>& label) {
    // Widened before adding 1, so even the largest 64-bit page index cannot overflow.
    const std::string pageText = label ? *label : decimal(static_cast<WideInteger>(page) + 1);
    std::string text = replaced(std::string(templateText), "{page}", pageText);
    text = replaced(std::move(text), "{pages}", std::to_string(pages));
    text = replaced(std::move(text), "{date}", date);
    return replaced(std::move(text), "{file}", file);
}

std::string bates(std::string_view prefix, int64_t digits, int64_t start, std::string_view suffix, int64_t index) {
    // Stored starts can be anything: the sum is made in 128 bits, where it always fits.
    const std::string number = decimal(static_cast<WideInteger>(start) + index);
    const int64_t width = std::min<int64_t>(digits, 12);
    // Compared as signed numbers first, so zero or negative digits give no padding instead of a
    // huge unsigned count. With digits 6 and number 42, four zeros make "000042".
    const size_t zeros = width > static_cast<int64_t>(number.size()) ? static_cast<size_t>(width) - number.size() : 0;
    std::string out(prefix);
    out.append(zeros, '0');
    out += number;
    out += suffix;
    return out;
}

std::vector<LineNumber> lineNumbers(int64_t count, int64_t every, bool restartEachPage, int64_t offset) {
    // Also keeps the remainder below from dividing by zero.
    const int64_t step = every < 2 ? 1 : every;
    const WideInteger base = restartEachPage ? 0 : offset;
    std::vector<LineNumber> out;
    for (int64_t line = 0; line < count; ++line) {
        const WideInteger number = base + line + 1;
        // The numbers only grow: once past 64 bits none of the rest fits either.
        if (number > std::numeric_limits<int64_t>::max()) break;
        if (number % step == 0) out.push_back({.line = line, .number = static_cast<int64_t>(number)});
    }
    return out;
}

PagePoint origin(PageMark::Slot slot, Size size, Size page, double margin) {
    using Slot = PageMark::Slot;
    const double left = margin;
    const double centre = (page.width - size.width) / 2;
    const double right = page.width - margin - size.width;
    // Because y grows upwards, the box's own height comes off as well: page height 792, margin 36
    // and box height 12 put the corner at 744.
    const double top = page.height - margin - size.height;
    const double bottom = margin;
    switch (slot) {
        case Slot::topLeft: return {left, top};
        case Slot::topCenter: return {centre, top};
        case Slot::topRight: return {right, top};
        case Slot::middle: return {centre, (page.height - size.height) / 2};
        case Slot::bottomLeft: return {left, bottom};
        case Slot::bottomCenter: return {centre, bottom};
        case Slot::bottomRight: return {right, bottom};
    }
    // Reached only by a value outside the enumerators, which is placed like middle.
    return {centre, (page.height - size.height) / 2};
}

}  // namespace larkspur::PageMarks
