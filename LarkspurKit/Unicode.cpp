#include "LarkspurKit/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/bytestream.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/casemap.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace larkspur::Unicode {
namespace {

// ICU makes the normaliser once, behind a flag it reads and sets with its own atomics. Kept
// here in a static of our own, the first caller makes it, and every other thread reaches
// it through the static's guard: the object is seen whole by threads that race to it
// first, and the ordering is one a race detector can see too, where ICU's own is hidden
// in a library not built for it.
const icu::Normalizer2& normalizerOf(const icu::Normalizer2* (*instance)(UErrorCode&), const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = instance(status);
    if (U_FAILURE(status) || n == nullptr) throw std::runtime_error(std::string("ICU: no ") + name + " normaliser");
    return *n;
}

const icu::Normalizer2& nfcNormalizer() {
    static const icu::Normalizer2& normaliser = normalizerOf(icu::Normalizer2::getNFCInstance, "NFC");
    return normaliser;
}

const icu::Normalizer2& nfdNormalizer() {
    static const icu::Normalizer2& normaliser = normalizerOf(icu::Normalizer2::getNFDInstance, "NFD");
    return normaliser;
}

const icu::Normalizer2& nfkcNormalizer() {
    static const icu::Normalizer2& normaliser = normalizerOf(icu::Normalizer2::getNFKCInstance, "NFKC");
    return normaliser;
}

void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: ") + what + ": " + u_errorName(status));
}

}  // namespace

bool isAscii(std::string_view text) {
    // Eight bytes at a time: library and catalog texts are nearly all ASCII and long.
    uint64_t bits = 0;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        bits |= word;
    }
    for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(text[i]);
    return (bits & 0x8080808080808080ULL) == 0;
}

std::string repaired(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) out += "\xEF\xBF\xBD";
        else out.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    }
    return out;
}

std::string nfc(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    std::string valid = repaired(text);
    const auto& n = nfcNormalizer();
    UErrorCode status = U_ZERO_ERROR;
    if (n.isNormalizedUTF8(icu::StringPiece(valid.data(), static_cast<int32_t>(valid.size())), status) &&
        U_SUCCESS(status))
        return valid;
    status = U_ZERO_ERROR;
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(valid.size()));
    n.normalizeUTF8(0, icu::StringPiece(valid.data(), static_cast<int32_t>(valid.size())), sink, nullptr, status);
    check(status, "normalise");
    return out;
}

std::string caseFolded(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                           nullptr, status);
    check(status, "fold case");
    return out;
}

int64_t utf16Length(std::string_view text) {
    int64_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++units;   // a lead byte or ASCII starts a scalar
        if ((c & 0xF8) == 0xF0) ++units;   // four-byte scalars need a surrogate pair
    }
    return units;
}

std::vector<size_t> graphemeBounds(std::string_view text) {
    std::vector<size_t> bounds;
    if (isAscii(text)) {
        // CR LF is the only ASCII cluster of two.
        for (size_t i = 0; i < text.size(); ++i) {
            if (i > 0 && text[i] == '\n' && text[i - 1] == '\r') continue;
            bounds.push_back(i);
        }
        bounds.push_back(text.size());
        return bounds;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    check(status, "grapheme iterator");
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
    check(status, "open text");
    it->setText(&ut, status);
    check(status, "set text");
    for (int32_t p = it->first(); p != icu::BreakIterator::DONE; p = it->next()) bounds.push_back(static_cast<size_t>(p));
    utext_close(&ut);
    if (bounds.empty() || bounds.back() != text.size()) bounds.push_back(text.size());
    return bounds;
}

std::u32string scalars(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

std::string utf8(char32_t scalar) {
    char buffer[4];
    int32_t i = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(buffer), i, 4, static_cast<UChar32>(scalar), error);
    if (error) return "\xEF\xBF\xBD";
    return std::string(buffer, static_cast<size_t>(i));
}

std::string utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out += utf8(c);
    return out;
}

bool isLetterOrNumber(char32_t scalar) {
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool isWhiteSpace(char32_t scalar) { return u_isUWhiteSpace(static_cast<UChar32>(scalar)) != 0; }

namespace {

// The text in upper or lower case under the root locale; ASCII without ICU.
std::string cased(std::string_view text, bool upper) {
    if (isAscii(text)) {
        std::string out(text);
        const char from = upper ? 'a' : 'A';
        const char to = upper ? 'A' : 'a';
        for (char& c : out)
            if (c >= from && c <= from + 25) c = static_cast<char>(c - from + to);
        return out;
    }
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (upper) {
        unicode.toUpper(icu::Locale::getRoot());
    } else {
        unicode.toLower(icu::Locale::getRoot());
    }
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

}  // namespace

std::string upperCased(std::string_view text) { return cased(text, true); }

std::string lowerCased(std::string_view text) { return cased(text, false); }

}  // namespace larkspur::Unicode

namespace larkspur::Unicode {

bool isLowerCase(std::string_view character) {
    const std::u32string scalars = Unicode::scalars(character);
    if (scalars.size() == 1 && u_hasBinaryProperty(static_cast<UChar32>(scalars[0]), UCHAR_LOWERCASE)) return true;
    return lowerCased(character) == character && upperCased(character) != character;
}

namespace {

// The text in a normalisation form.
std::string normalised(const icu::Normalizer2& form, std::string_view text, const char* what) {
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    form.normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr, status);
    check(status, what);
    return out;
}

// Full-width and half-width forms (U+FF00 to U+FFEF) replaced by their normal forms.
std::string widthFolded(std::string_view text) {
    std::string out;
    for (char32_t c : scalars(text)) {
        if (c >= U'\uFF00' && c <= U'\uFFEF') out += normalised(nfkcNormalizer(), utf8(c), "fold width");
        else out += utf8(c);
    }
    return out;
}

// The text without combining marks (general category M) once it is decomposed.
std::string withoutMarks(std::string_view text) {
    std::string out;
    for (char32_t c : scalars(normalised(nfdNormalizer(), text, "decompose")))
        if ((U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) == 0) out += utf8(c);
    return out;
}

}  // namespace

std::string searchFolded(std::string_view text) {
    if (isAscii(text)) return caseFolded(text);
    // Widths first: a half-width kana's sound mark becomes a combining mark, which then goes
    // with the others, as it does for the full-width kana.
    return nfc(withoutMarks(caseFolded(widthFolded(repaired(text)))));
}

}  // namespace larkspur::Unicode
