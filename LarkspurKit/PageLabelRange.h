#pragma once
// One range of page labels, in the scheme of PDF page labels: from a 0-based page on, the
// pages are named by a prefix and a number in a style, counting from a first number.
#include "LarkspurKit/JsonFwd.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace larkspur {

struct PageLabelRange {
    enum class Style { numbers, romanUpper, romanLower, lettersUpper, lettersLower, none };
    static constexpr std::array<Style, 6> allStyles = {Style::numbers,      Style::romanUpper,   Style::romanLower,
                                                       Style::lettersUpper, Style::lettersLower, Style::none};
    static std::string_view storedName(Style style);
    // The style's name in a PDF page-label dictionary ("D", "R", ...); none for `none`.
    static std::optional<std::string_view> pdfName(Style style);
    // The style of that stored name; none for any other text.
    static std::optional<Style> styleNamed(std::string_view storedName);

    int64_t startPage = 0;  // the 0-based index of the range's first page
    Style style = Style::numbers;
    std::string prefix;       // put before every number; may be empty
    int64_t firstNumber = 1;  // the number of the range's first page

    PageLabelRange() = default;
    // Raises `firstNumber` to at least 1. A range read from JSON keeps its stored number,
    // whatever it is.
    PageLabelRange(int64_t startPage, Style style, std::string prefix, int64_t firstNumber);

    friend bool operator==(const PageLabelRange&, const PageLabelRange&) = default;
};

// {"startPage":…,"style":<stored name>,"prefix":…,"firstNumber":…}, every key required; a
// style that is not a stored name is a data-corrupted DecodingError.
void to_json(Json& out, const PageLabelRange& range);
void from_json(const Json& in, PageLabelRange& range);

}  // namespace larkspur

template <>
struct std::hash<larkspur::PageLabelRange> {
    size_t operator()(const larkspur::PageLabelRange& range) const noexcept;
};
