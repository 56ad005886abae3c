#include "LarkspurKit/PageLabels.h"

#include "LarkspurKit/WideInteger.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <map>
#include <utility>

namespace larkspur::PageLabels {

namespace {

using Style = PageLabelRange::Style;
// Wide enough for any page number worked out from three 64-bit values.
using Wide = WideInteger;

// The most times a letter numeral repeats its letter; a larger number would make a text
// of any length (a stored first number of 10^15 alone asks for 4·10^13 letters).
constexpr int64_t mostRepeats = 1000;

std::string lowerCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The range whose label the page takes: the greatest start at or before the page, the
// earliest in the list among equal starts.
const PageLabelRange* rangeOf(int64_t page, const std::vector<PageLabelRange>& ranges) {
    const PageLabelRange* best = nullptr;
    for (const PageLabelRange& range : ranges)
        if (range.startPage <= page && (best == nullptr || range.startPage > best->startPage)) best = &range;
    return best;
}

}  // namespace

std::optional<std::string> label(int64_t page, const std::vector<PageLabelRange>& ranges) {
    const PageLabelRange* range = rangeOf(page, ranges);
    if (range == nullptr) return std::nullopt;
    // Stored values can be anything: the number is worked out in 128 bits, where it always
    // fits, and one that does not fit 64 bits is written exactly, in decimal.
    const Wide number = static_cast<Wide>(page) - range->startPage + range->firstNumber;
    if (number < std::numeric_limits<int64_t>::min() || number > std::numeric_limits<int64_t>::max())
        return range->prefix + decimal(number);
    return range->prefix + text(static_cast<int64_t>(number), range->style);
}

std::vector<PageLabelRange> normalised(const std::vector<PageLabelRange>& ranges, int64_t pageCount) {
    std::map<int64_t, PageLabelRange> byStart;
    for (const PageLabelRange& range : ranges) {
        const bool kept = pageCount <= 0 ? range.startPage == 0 : range.startPage >= 0 && range.startPage < pageCount;
        if (kept) byStart.insert_or_assign(range.startPage, range);
    }
    if (!byStart.contains(0)) byStart.emplace(0, PageLabelRange(0, Style::numbers, "", 1));
    std::vector<PageLabelRange> out;
    for (auto& [start, range] : byStart) out.push_back(std::move(range));
    return out;
}

std::string text(int64_t number, Style style) {
    switch (style) {
        case Style::numbers: return std::to_string(number);
        case Style::romanUpper: return roman(number);
        case Style::romanLower: return lowerCased(roman(number));
        case Style::lettersUpper: return letters(number);
        case Style::lettersLower: return lowerCased(letters(number));
        case Style::none: return "";
    }
    return "";
}

std::string roman(int64_t number) {
    if (number < 1 || number > 3999) return std::to_string(number);
    static constexpr std::array<std::pair<int64_t, std::string_view>, 13> table = {{{1000, "M"},
                                                                                    {900, "CM"},
                                                                                    {500, "D"},
                                                                                    {400, "CD"},
                                                                                    {100, "C"},
                                                                                    {90, "XC"},
                                                                                    {50, "L"},
                                                                                    {40, "XL"},
                                                                                    {10, "X"},
                                                                                    {9, "IX"},
                                                                                    {5, "V"},
                                                                                    {4, "IV"},
                                                                                    {1, "I"}}};
    std::string out;
    for (const auto& [value, digits] : table)
        for (; number >= value; number -= value) out += digits;
    return out;
}

std::string letters(int64_t number) {
    if (number <= 0) return "";
    const int64_t repeats = (number - 1) / 26 + 1;
    if (repeats > mostRepeats) return std::to_string(number);
    return std::string(static_cast<size_t>(repeats), static_cast<char>('A' + (number - 1) % 26));
}

}  // namespace larkspur::PageLabels
