/*
 * Appends single JSON values to a string the caller is building; commas, colons and brackets are
 * the caller's part.
 */
#include "OrreryCore/files/StateJsonText.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/ShortestJson.h"
#include "LarkspurKit/Unicode.h"

#include <charconv>

namespace orrery::StateJsonText {

void appendText(std::string& out, std::string_view text) {
    std::string repaired;
    if (!larkspur::Unicode::isAscii(text)) {
        // The repaired copy is declared outside this block because text becomes a view into it and
        // is read until the end.
        repaired = larkspur::Unicode::repaired(text);
        text = repaired;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Plain char may be signed: without the cast, bytes from 0x80 up would count as below 0x20
        // and be escaped as control characters.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += hex[byte >> 4];
                    out += hex[byte & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void appendDate(std::string& out, larkspur::Date date) {
    out += larkspur::json::dumpShortest(larkspur::Json(date.sinceReference));
}

void appendInteger(std::string& out, int64_t value) {
    // The longest int64_t takes 20 characters with its sign, so the conversion always fits. It
    // writes no terminator, so the end comes from written.ptr.
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, written.ptr);
}

}  // namespace orrery::StateJsonText
