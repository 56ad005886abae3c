/*
 * Trims text by Unicode scalar: UTF-8 is decoded, a view is narrowed from both ends, and what is
 * left is encoded again.
 */
#include "LarkspurKit/Blanks.h"

#include "LarkspurKit/Unicode.h"

#include <unicode/uchar.h>

namespace larkspur::Blanks {
namespace {

template <class Drop>
std::u32string_view trimmedBy(std::u32string_view text, Drop drop) {
    while (!text.empty() && drop(text.front())) text.remove_prefix(1);
    while (!text.empty() && drop(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

bool isBlank(char32_t scalar) {
    // The tab is a control character, not a space separator, so it is tested apart.
    return scalar == U'\t' || u_charType(static_cast<UChar32>(scalar)) == U_SPACE_SEPARATOR;
}

bool isLineBreak(char32_t scalar) {
    return (scalar >= U'\n' && scalar <= U'\r') || scalar == U'\u0085' || scalar == U'\u2028' || scalar == U'\u2029';
}

std::u32string_view trimmed(std::u32string_view text) { return trimmedBy(text, isBlank); }

std::string trimmed(std::string_view text) { return Unicode::utf8(trimmed(Unicode::scalars(text))); }

// One test for both kinds clears a mixed end such as " \n\t"; trimming blanks and then line breaks
// would leave the space.
std::string trimmedWithLineBreaks(std::string_view text) {
    return Unicode::utf8(
        trimmedBy(Unicode::scalars(text), [](char32_t scalar) { return isBlank(scalar) || isLineBreak(scalar); }));
}

}  // namespace larkspur::Blanks
