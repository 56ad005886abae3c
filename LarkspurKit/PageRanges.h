#pragma once
// The reader of page-range texts ("1, 3-5, 8–10", "7-"): the closed ranges of 1-based page
// numbers a text names, in text order, or what is wrong with it.
#include "LarkspurKit/PageRangeError.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur {

// Pages lower...upper, lower <= upper, counted from 1.
struct PageRange {
    int64_t lower = 0;
    int64_t upper = 0;
    friend bool operator==(const PageRange&, const PageRange&) = default;
};

namespace PageRanges {

// The ranges of the text for a document of `pageCount` pages: items split at commas, each
// a number, "a-b" or "a-" (to the last page); en and em dashes count as "-"; blanks (Zs
// and tab, not line breaks) around items and numbers are dropped. Neither sorted nor
// merged. The first failing item, in text order, decides the failure.
std::expected<std::vector<PageRange>, PageRangeError> parse(std::string_view text, int64_t pageCount);

// Every page on its own: 1...1 to count...count; none for count <= 0.
std::vector<PageRange> everyPage(int64_t count);

// "4" for one page, "2-9" for more.
std::string label(int64_t lower, int64_t upper);

}  // namespace PageRanges
}  // namespace larkspur
