#pragma once
// Strict JSON coding for the system's records.
//
// Records are objects with one member per field, written in field order. Reading is
// strict: every non-optional member is required (there are no defaults), a member of the
// wrong JSON type fails, an optional may be missing or null, and unknown members are
// ignored. Text is NFC-normalised as it is read. Tagged variants are objects with exactly
// one member named after the case.
//
// A record type T takes part by declaring, in its own namespace,
//   void to_json(larkspur::Json&, const T&);
//   void from_json(const larkspur::Json&, T&);
// and reading it with larkspur::json::decode<T>() applies the strict rules to it.
//
// Text that is only read may be parsed into a ReadJson instead: its objects find a member
// in O(log k) rather than by comparing every key, which is what large reads spend their
// time on. A record read that way declares
//   void from_json(const larkspur::ReadJson&, T&);
// too (sharing one body with the first, see ReadableJson).
//
// Dates are written in the calling thread's date style (DateStyle): seconds since the
// reference date as a number unless a DateStyleScope says otherwise, so that one record
// keeps a single to_json/from_json pair for both forms.
#include "LarkspurKit/Date.h"
#include "LarkspurKit/JsonFwd.h"
#include "LarkspurKit/JsonRules.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace larkspur {

// The two document types the decoders read.
template <class J>
concept ReadableJson = std::same_as<J, Json> || std::same_as<J, ReadJson>;

namespace json {

// How dates are written and read. The engine's records carry them as numbers of seconds
// since the reference date; the kit's state files carry ISO 8601 text in UTC with whole
// seconds ("2026-12-15T01:02:03Z"; a fraction is dropped toward the past).
enum class DateStyle { seconds, iso8601 };

// The style this thread writes and reads dates in: seconds unless a scope sets another.
DateStyle dateStyle();

// Sets this thread's date style for the scope's life and then puts the previous one back.
class DateStyleScope {
public:
    explicit DateStyleScope(DateStyle style);
    ~DateStyleScope();
    DateStyleScope(const DateStyleScope&) = delete;
    DateStyleScope& operator=(const DateStyleScope&) = delete;

private:
    DateStyle previous_;
};

// A date in this thread's date style. Writing an ISO 8601 date outside the years 0001 to
// 9999 fails with std::out_of_range; reading one that is not such text is a DecodingError.
Json encodeDate(Date date);
Date decodeDate(const Json& value);
Date decodeDate(const ReadJson& value);

// The exact text of the failure for a tagged variant without exactly one case member.
inline constexpr std::string_view wrongCaseCount = "Invalid number of keys found, expected one.";

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsSet : std::false_type {};
template <class T> struct IsSet<std::set<T>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T> struct IsStringMap<std::map<std::string, T>> : std::true_type {};

bool decodeBool(const Json& value);
int64_t decodeInt(const Json& value);
uint64_t decodeUInt(const Json& value);
double decodeDouble(const Json& value);
std::string decodeString(const Json& value);
const Json& requireObject(const Json& value);
const Json& requireArray(const Json& value);
bool decodeBool(const ReadJson& value);
int64_t decodeInt(const ReadJson& value);
uint64_t decodeUInt(const ReadJson& value);
double decodeDouble(const ReadJson& value);
std::string decodeString(const ReadJson& value);
const ReadJson& requireObject(const ReadJson& value);
const ReadJson& requireArray(const ReadJson& value);

// Decodes any supported type strictly: bool, int64_t, uint64_t, double, std::string,
// Date, vectors, sets, maps keyed by text, optionals (null is absent), records, and
// enumerations that declare their own from_json.
template <class T, ReadableJson J>
T decode(const J& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return decodeBool(value);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return decodeInt(value);
    } else if constexpr (std::is_same_v<T, uint64_t>) {
        return decodeUInt(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return decodeDouble(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return decodeString(value);
    } else if constexpr (std::is_same_v<T, Date>) {
        return decodeDate(value);
    } else if constexpr (IsOptional<T>::value) {
        if (value.is_null()) return std::nullopt;
        return decode<typename T::value_type>(value);
    } else if constexpr (IsVector<T>::value) {
        T out;
        const J& array = requireArray(value);
        out.reserve(array.size());
        for (const J& item : array) out.push_back(decode<typename T::value_type>(item));
        return out;
    } else if constexpr (IsSet<T>::value) {
        T out;
        for (const J& item : requireArray(value)) out.insert(decode<typename T::value_type>(item));
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        T out;
        for (const auto& [key, item] : requireObject(value).items())
            out.emplace(decodeString(J(key)), decode<typename T::mapped_type>(item));
        return out;
    } else if constexpr (std::is_enum_v<T>) {
        // An enumeration reads its own JSON form (a raw text, for example).
        T out;
        from_json(value, out);
        return out;
    } else {
        T out;
        from_json(requireObject(value), out);
        return out;
    }
}

// Encodes any type that decode() reads.
template <class T>
Json encode(const T& value) {
    if constexpr (std::is_same_v<T, Date>) {
        return encodeDate(value);
    } else if constexpr (IsOptional<T>::value) {
        return value ? encode(*value) : Json(nullptr);
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        Json out = Json::array();
        for (const auto& item : value) out.push_back(encode(item));
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        Json out = Json::object();
        for (const auto& [key, item] : value) out[key] = encode(item);
        return out;
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t> ||
                         std::is_same_v<T, double> || std::is_same_v<T, std::string>) {
        return Json(value);
    } else {
        Json out = Json::object();
        to_json(out, value);
        return out;
    }
}

// The member `key` of an object, decoded; missing (or null for a non-optional) fails.
template <class T, ReadableJson J>
T required(const J& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end()) JsonRules::keyNotFound(key);
    try {
        return decode<T>(*it);
    } catch (const DecodingError& e) {
        JsonRules::failInMember(key, e);
    }
}

// The member `key` of an object, decoded; absent when missing or null.
template <class T, ReadableJson J>
std::optional<T> optional(const J& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    try {
        return decode<T>(*it);
    } catch (const DecodingError& e) {
        JsonRules::failInMember(key, e);
    }
}

// Writes a member; an absent optional is left out.
template <class T>
void put(Json& object, std::string_view key, const T& value) {
    if constexpr (IsOptional<T>::value) {
        if (!value) return;
    }
    object[std::string(key)] = encode(value);
}

// The one member of a tagged variant's object whose name is among `cases`; fails with
// wrongCaseCount when there is not exactly one. Members with other names do not count.
// Returns the case's index in `cases` and its value, which must be an object.
std::pair<size_t, const Json*> singleCase(const Json& object, std::span<const std::string_view> cases);
std::pair<size_t, const ReadJson*> singleCase(const ReadJson& object, std::span<const std::string_view> cases);

// An object with one member: the case name, holding `payload` (an empty object by default).
Json tagged(std::string_view caseName, Json payload = Json::object());

// Parses JSON text; a syntax error, or nesting deeper than JsonRules::maxDepth, is a
// DecodingError.
Json parse(std::string_view text);
// The same, for text that is only read.
ReadJson parseForReading(std::string_view text);

// Compact JSON text; ill-formed UTF-8 is replaced rather than thrown over.
std::string dump(const Json& value, int indent = -1);

// Decodes a record (or any supported type) from JSON text.
template <class T>
T decodeText(std::string_view text) {
    return decode<T>(parse(text));
}

// The same through a ReadJson: T reads itself from one.
template <class T>
T decodeTextForReading(std::string_view text) {
    return decode<T>(parseForReading(text));
}

}  // namespace json
}  // namespace larkspur
