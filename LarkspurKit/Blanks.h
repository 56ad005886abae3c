#pragma once
// The blanks the document utilities trim from the ends of what a user typed or a page
// gave: the space separators (Unicode category Zs, U+0020 and U+00A0 among them) and the
// tab. Line breaks are not blanks; the texts that also drop them say so.
#include <string>
#include <string_view>

namespace larkspur::Blanks {

bool isBlank(char32_t scalar);

// A line break: U+000A to U+000D, U+0085, U+2028 or U+2029.
bool isLineBreak(char32_t scalar);

// The text without blanks at either end.
std::u32string_view trimmed(std::u32string_view text);
std::string trimmed(std::string_view text);

// The text without blanks or line breaks at either end.
std::string trimmedWithLineBreaks(std::string_view text);

}  // namespace larkspur::Blanks
