#pragma once
// The strict reading rules every JSON reader of the system applies, whatever parsed the
// text: larkspur::json over nlohmann's documents (Json.h) and FastJson over simdjson's
// (FastJson.h). Kept in one place so that the readers agree on every value they take and on
// the text of every failure.
//
// - A number written with a fraction part of zero still names an integer.
// - An unsigned integer takes any integer of at least zero: "-0", which parsers give as a
//   signed zero, is zero, as "-0.0" is.
// - A double is the number as written: "-0" is the integer zero, +0.0; "-0.0" keeps its sign.
// - Of a member named twice in one object, the last one counts.
// - Arrays and objects nest no deeper than `maxDepth`: the parsers and the decoders that
//   walk a document recurse, and text from a drive or a damaged file must not overflow the
//   stack of the thread that reads it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace larkspur {

// A JSON value that does not decode into the record asked for.
struct DecodingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace JsonRules {

// Far beyond any file the system writes, and far within any thread's stack.
inline constexpr size_t maxDepth = 256;

// Whether the text's arrays and objects nest no deeper than maxDepth; brackets inside
// strings do not count. Text that is not JSON may pass, for the parser to refuse. One cheap
// pass, made before the text is parsed.
bool withinDepth(std::string_view text);
// The same, failing with "dataCorrupted: nested deeper than 256 levels".
void requireWithinDepth(std::string_view text);

// The integer a double names; none when it has a fraction or is out of range.
std::optional<int64_t> signedOf(double d);
std::optional<uint64_t> unsignedOf(double d);
// A signed integer as an unsigned one; none below zero.
std::optional<uint64_t> unsignedOf(int64_t i);

// "typeMismatch: expected <expected>, found <found>"; `found` is the JSON type's name
// ("number", "string", "boolean", "null", "object", "array").
[[noreturn]] void mismatch(std::string_view expected, std::string_view found);
// A required member that is missing.
[[noreturn]] void keyNotFound(std::string_view key);
// A failure inside the member `key`: the failure's text after the member's name.
[[noreturn]] void failInMember(std::string_view key, const DecodingError& failure);

}  // namespace JsonRules
}  // namespace larkspur
