/*
 * Holds the strict number conversions, which answer none instead of rounding or wrapping, a depth
 * check over the raw text, and the failures, all thrown as DecodingError.
 */
#include "LarkspurKit/JsonRules.h"

#include <cmath>

namespace larkspur::JsonRules {

std::optional<int64_t> signedOf(double d) {
    // The upper bound is exclusive because 2^63 is a double but no int64_t. NaN fails the first
    // test and the infinities fail the range, so the cast is always defined.
    if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
    return std::nullopt;
}

std::optional<uint64_t> unsignedOf(double d) {
    if (std::trunc(d) == d && d >= 0 && d < 18446744073709551616.0) return static_cast<uint64_t>(d);
    return std::nullopt;
}

std::optional<uint64_t> unsignedOf(int64_t i) {
    if (i < 0) return std::nullopt;
    return static_cast<uint64_t>(i);
}

bool withinDepth(std::string_view text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

void requireWithinDepth(std::string_view text) {
    if (!withinDepth(text))
        throw DecodingError("dataCorrupted: nested deeper than " + std::to_string(maxDepth) + " levels");
}

void mismatch(std::string_view expected, std::string_view found) {
    throw DecodingError("typeMismatch: expected " + std::string(expected) + ", found " + std::string(found));
}

void keyNotFound(std::string_view key) { throw DecodingError("keyNotFound: \"" + std::string(key) + "\""); }

void failInMember(std::string_view key, const DecodingError& failure) {
    // Json.h's required() and optional() call this at each level on the way out, so names read
    // outermost first: a: b: keyNotFound: "c".
    throw DecodingError(std::string(key) + ": " + failure.what());
}

}  // namespace larkspur::JsonRules
