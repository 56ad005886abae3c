/*
 * Builds the text by recursion into one string. Objects and arrays are walked here so that the
 * floating-point numbers inside them are reached; other values are left to dump().
 */
#include "LarkspurKit/ShortestJson.h"

#include "LarkspurKit/Json.h"

#include <charconv>
#include <cmath>

namespace larkspur::json {
namespace {

void append(std::string& out, const Json& value) {
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number)) {
            out += "null";
            return;
        }
        // Plain digits for every date and everyday count; an exponent only where they would
        // run long.
        const double magnitude = std::fabs(number);
        // Zero needs its own test, being below 1e-5. The limits also keep the fixed form within
        // the buffer: 1e300 written plainly would take 301 digits.
        const bool plain = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16);
        char digits[64];
        const auto written = plain ? std::to_chars(std::begin(digits), std::end(digits), number, std::chars_format::fixed)
                                   : std::to_chars(std::begin(digits), std::end(digits), number);
        // to_chars adds no terminator, so the end pointer sets the length.
        out.append(digits, written.ptr);
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ',';
            first = false;
            // Going through dump() quotes and escapes the key.
            out += dump(Json(key));
            out += ':';
            append(out, member);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ',';
            append(out, value[i]);
        }
        out += ']';
    } else {
        out += dump(value);
    }
}

}  // namespace

std::string dumpShortest(const Json& value) {
    std::string out;
    append(out, value);
    return out;
}

}  // namespace larkspur::json
