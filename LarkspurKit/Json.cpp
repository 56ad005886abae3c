/*
 * Turns JSON trees into plain values and back under strict type rules. Each decoder is written
 * once as a template and offered through overloads for Json and ReadJson, so both trees obey the
 * same rules. Text enters through parse() or parseForReading(), which share parseAs(), and a value
 * of the wrong kind ends in mismatch(), which does not return. Dates also depend on a per-thread
 * style set by DateStyleScope, so a date must be decoded under the style it was encoded with.
 */
#include "LarkspurKit/Json.h"

#include "LarkspurKit/Iso8601.h"
#include "LarkspurKit/Unicode.h"

#include <limits>

namespace larkspur::json {
namespace {

// Per thread, so a scope on one thread cannot change how another reads dates. Work handed to a new
// thread starts with seconds again, whatever its creator had set.
thread_local DateStyle currentDateStyle = DateStyle::seconds;

template <class J>
[[noreturn]] void mismatch(std::string_view expected, const J& value) {
    JsonRules::mismatch(expected, value.type_name());
}

template <class J>
bool decodeBoolOf(const J& value) {
    if (!value.is_boolean()) mismatch("a boolean", value);
    return value.template get<bool>();
}

template <class J>
int64_t decodeIntOf(const J& value) {
    // Unsigned comes first because is_number_integer() is true for unsigned values too. Without
    // the bound, 9223372036854775808 would turn into a negative number.
    if (value.is_number_unsigned()) {
        auto u = value.template get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) mismatch("a 64-bit integer", value);
        return static_cast<int64_t>(u);
    }
    if (value.is_number_integer()) return value.template get<int64_t>();
    // A float passes only when JsonRules::signedOf finds a 64-bit integer for it; otherwise
    // control falls through to the mismatch.
    if (value.is_number_float())
        if (auto whole = JsonRules::signedOf(value.template get<double>())) return *whole;
    mismatch("a 64-bit integer", value);
}

template <class J>
uint64_t decodeUIntOf(const J& value) {
    if (value.is_number_unsigned()) return value.template get<uint64_t>();
    std::optional<uint64_t> whole;
    // Only signed values get here, as unsigned ones have returned already. `whole` stays empty
    // when the value is no number or JsonRules::unsignedOf refuses it, and one mismatch covers
    // both cases.
    if (value.is_number_integer()) whole = JsonRules::unsignedOf(value.template get<int64_t>());
    if (value.is_number_float()) whole = JsonRules::unsignedOf(value.template get<double>());
    if (!whole) mismatch("an unsigned integer", value);
    return *whole;
}

template <class J>
double decodeDoubleOf(const J& value) {
    if (!value.is_number()) mismatch("a number", value);
    return value.template get<double>();
}

template <class J>
std::string decodeStringOf(const J& value) {
    if (!value.is_string()) mismatch("a string", value);
    // Normalized to NFC, so that an accented letter compares equal whether it was stored as one
    // code point or as a letter and a combining mark. Object keys are not touched here.
    return Unicode::nfc(value.template get_ref<const std::string&>());
}

template <class J>
const J& requireObjectOf(const J& value) {
    if (!value.is_object()) mismatch("an object", value);
    return value;
}

template <class J>
const J& requireArrayOf(const J& value) {
    if (!value.is_array()) mismatch("an array", value);
    return value;
}

// Finds which one of `cases` the object has as a key, and gives its index and payload. With cases
// "a" and "b", {"b":{}} gives index 1, while {} and {"a":{},"b":{}} fail. Keys that are not in
// `cases` are ignored. The payload must itself be an object, and the pointer leads into `object`,
// so it is valid only as long as that is.
template <class J>
std::pair<size_t, const J*> singleCaseOf(const J& object, std::span<const std::string_view> cases) {
    requireObjectOf(object);
    size_t found = 0;
    std::pair<size_t, const J*> result{0, nullptr};
    for (size_t i = 0; i < cases.size(); ++i) {
        auto it = object.find(cases[i]);
        if (it == object.end()) continue;
        ++found;
        result = {i, &*it};
    }
    if (found != 1) throw DecodingError(std::string(wrongCaseCount));
    requireObjectOf(*result.second);
    return result;
}

template <class J>
J parseAs(std::string_view text) {
    // Runs over the text before any tree is built, and outside the try, so its own error reaches
    // the caller unchanged.
    JsonRules::requireWithinDepth(text);
    try {
        return J::parse(text.begin(), text.end());
    } catch (const typename J::exception& e) {
        // Callers need to catch only DecodingError for malformed text, not the library's exception
        // types.
        throw DecodingError(std::string("dataCorrupted: ") + e.what());
    }
}

// Under the seconds style any JSON number is taken, integers included; under the ISO style only a
// string that Iso8601::parse accepts. The two never stand in for each other.
template <class J>
Date decodeDateOf(const J& value) {
    if (currentDateStyle == DateStyle::seconds) return Date{decodeDoubleOf(value)};
    if (!value.is_string()) mismatch("a string", value);
    std::optional<Date> date = Iso8601::parse(value.template get_ref<const std::string&>());
    if (!date) throw DecodingError("dataCorrupted: Expected date string to be ISO8601-formatted.");
    return *date;
}

}  // namespace

DateStyle dateStyle() { return currentDateStyle; }

// The old style is saved before the new one is set, so scopes nest. They must end in reverse
// order, on the thread that made them.
DateStyleScope::DateStyleScope(DateStyle style) : previous_(currentDateStyle) { currentDateStyle = style; }

DateStyleScope::~DateStyleScope() { currentDateStyle = previous_; }

// The ISO style drops fractions of a second and passes on the std::out_of_range of format(). Under
// the seconds style a date that is not finite is accepted here, but dump() writes it as null,
// which decodeDate() refuses.
Json encodeDate(Date date) {
    if (currentDateStyle == DateStyle::seconds) return Json(date.sinceReference);
    return Json(Iso8601::format(date));
}

Date decodeDate(const Json& value) { return decodeDateOf(value); }
Date decodeDate(const ReadJson& value) { return decodeDateOf(value); }

bool decodeBool(const Json& value) { return decodeBoolOf(value); }
int64_t decodeInt(const Json& value) { return decodeIntOf(value); }
uint64_t decodeUInt(const Json& value) { return decodeUIntOf(value); }
double decodeDouble(const Json& value) { return decodeDoubleOf(value); }
std::string decodeString(const Json& value) { return decodeStringOf(value); }
const Json& requireObject(const Json& value) { return requireObjectOf(value); }
const Json& requireArray(const Json& value) { return requireArrayOf(value); }
bool decodeBool(const ReadJson& value) { return decodeBoolOf(value); }
int64_t decodeInt(const ReadJson& value) { return decodeIntOf(value); }
uint64_t decodeUInt(const ReadJson& value) { return decodeUIntOf(value); }
double decodeDouble(const ReadJson& value) { return decodeDoubleOf(value); }
std::string decodeString(const ReadJson& value) { return decodeStringOf(value); }
const ReadJson& requireObject(const ReadJson& value) { return requireObjectOf(value); }
const ReadJson& requireArray(const ReadJson& value) { return requireArrayOf(value); }

std::pair<size_t, const Json*> singleCase(const Json& object, std::span<const std::string_view> cases) {
    return singleCaseOf(object, cases);
}

std::pair<size_t, const ReadJson*> singleCase(const ReadJson& object, std::span<const std::string_view> cases) {
    return singleCaseOf(object, cases);
}

// Builds the one-key object that singleCase() reads; the payload must be an object for it to be
// read back that way.
Json tagged(std::string_view caseName, Json payload) {
    Json out = Json::object();
    out[std::string(caseName)] = std::move(payload);
    return out;
}

Json parse(std::string_view text) { return parseAs<Json>(text); }

ReadJson parseForReading(std::string_view text) { return parseAs<ReadJson>(text); }

// A negative indent gives compact text. Invalid UTF-8 is written as U+FFFD instead of making the
// dump throw.
std::string dump(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace larkspur::json
