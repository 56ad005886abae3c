#pragma once
// Unicode text helpers over ICU. Text is UTF-8 everywhere; these helpers are the
// only place that knows how it is normalised, folded, measured and cut.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::Unicode {

// Whether every byte of the text is ASCII (below 0x80): such text is already well formed,
// composed and needs no Unicode work.
bool isAscii(std::string_view text);

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD, so that a name
// that is not valid UTF-8 can go on through the system without crashing anything.
std::string repaired(std::string_view text);

// Normalisation form C (canonical composition). Ill-formed input is repaired first.
std::string nfc(std::string_view text);

// Full case folding with no locale (the same on every machine). Expects valid UTF-8.
std::string caseFolded(std::string_view text);

// Length in UTF-16 code units.
int64_t utf16Length(std::string_view text);

// Byte offsets at which the text's extended grapheme clusters begin, followed by the
// text's size: clusters are [b[i], b[i+1]).
std::vector<size_t> graphemeBounds(std::string_view text);

// Decodes the scalars of valid UTF-8 (ill-formed bytes come out as U+FFFD).
std::u32string scalars(std::string_view text);
std::string utf8(std::u32string_view scalars);
std::string utf8(char32_t scalar);

// Whether the scalar has the Unicode letter (L*) or number (N*) general category.
bool isLetterOrNumber(char32_t scalar);

// Whether the scalar has the Unicode White_Space property (blanks and line breaks alike).
bool isWhiteSpace(char32_t scalar);

// Upper case of the text, locale-independent (root locale).
std::string upperCased(std::string_view text);
// Lower case of the text, locale-independent (root locale).
std::string lowerCased(std::string_view text);

// Whether a user-perceived character (one extended grapheme cluster) is lower-case: a
// single scalar with the Lowercase property, or a character that is its own lower case
// and differs from its upper case. Digits and punctuation are not.
bool isLowerCase(std::string_view character);

// The text folded for searching that ignores case, diacritics and widths, the same on every
// machine (no locale): full-width and half-width forms become their normal forms, case is
// folded, combining marks are dropped after canonical decomposition, and the rest is
// composed again (NFC). "Café", "CAFE", "cafe" and "ＣＡＦＥ" all fold to "cafe".
std::string searchFolded(std::string_view text);

}  // namespace larkspur::Unicode
