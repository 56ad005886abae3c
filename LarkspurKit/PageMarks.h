#pragma once
// The rules a stamping tool needs for page marks: which pages a mark applies to, how a text
// template expands for one page, how Bates numbers and line numbers are formed, and where a
// mark's box sits on the page. Page indices count from 0; positions are page points from
// the lower-left corner.
#include "LarkspurKit/PageMark.h"
#include "LarkspurKit/PagePoint.h"
#include "LarkspurKit/Size.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::PageMarks {

// The 0-based indices of the pages the mark applies to, ascending and each once: every page
// when its pages text is empty or blank, else the pages that text names; none when the text
// cannot be read. `pageCount` must not be negative.
std::optional<std::vector<int64_t>> pages(const PageMark& mark, int64_t pageCount);

// The template with, in this order, "{page}" (the label when one is given, even an empty
// one, else page + 1), "{pages}", "{date}" and "{file}" replaced. Each step works on the
// text the one before made, so a token in a label is replaced by a later step.
std::string expand(std::string_view templateText, int64_t page, int64_t pages, std::string_view date,
                   std::string_view file, const std::optional<std::string>& label);

// prefix, start + index padded with zeros before it to min(digits, 12) places, suffix. A
// negative number has the zeros before its minus sign; a longer number is written whole,
// and one beyond 64 bits exactly.
std::string bates(std::string_view prefix, int64_t digits, int64_t start, std::string_view suffix, int64_t index);

// A number shown beside a line of a page.
struct LineNumber {
    int64_t line = 0;    // the line's index on the page
    int64_t number = 0;  // the number shown
    friend bool operator==(const LineNumber&, const LineNumber&) = default;
};

// The lines of a page of `count` lines that show a number: those whose number (counted
// from 1 on each page, or on from the `offset` lines before it) is a multiple of `every`
// (every line when `every` is below 2). Numbers stop where they would pass 64 bits.
// `count` must not be negative.
std::vector<LineNumber> lineNumbers(int64_t count, int64_t every, bool restartEachPage, int64_t offset);

// The lower-left corner of a box of `size` in the slot on a page of `page` size, `margin`
// from the page's edges; centred positions ignore the margin.
PagePoint origin(PageMark::Slot slot, Size size, Size page, double margin);

}  // namespace larkspur::PageMarks
