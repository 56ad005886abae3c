#pragma once
// Page labels: the label of any page from a list of label ranges, a user-edited list
// brought into a usable form, and numbers written as roman or letter numerals.
#include "LarkspurKit/PageLabelRange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace larkspur::PageLabels {

// The label of the 0-based page: of the ranges starting at or before it, the one with the
// greatest start (the earliest in the list among equal starts) gives its prefix and the
// page's number in its style; none when no range starts at or before the page. A number
// beyond 64 bits is written in decimal, whatever the style.
std::optional<std::string> label(int64_t page, const std::vector<PageLabelRange>& ranges);

// One range per start page within 0...pageCount-1 (only page 0 when pageCount <= 0), the
// later of equal starts winning; a plain decimal range at page 0 when none starts there;
// sorted by start page.
std::vector<PageLabelRange> normalised(const std::vector<PageLabelRange>& ranges, int64_t pageCount);

// The number in the style: decimal, roman or letters (lower-cased for the lower styles),
// or the empty text for `none`.
std::string text(int64_t number, PageLabelRange::Style style);

// Upper-case roman numerals for 1 to 3999; the decimal text of any other number.
std::string roman(int64_t number);

// Upper-case letters: "A" to "Z", then "AA" to "ZZ", "AAA"...; empty for 0 and below. A
// number that would repeat its letter more than 1,000 times is written in decimal.
std::string letters(int64_t number);

}  // namespace larkspur::PageLabels
