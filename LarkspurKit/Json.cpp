#include "LarkspurKit/Json.h"

#include "LarkspurKit/Unicode.h"

#include <cmath>
#include <limits>

namespace larkspur::json {
namespace {

[[noreturn]] void mismatch(std::string_view expected, const Json& value) {
    throw DecodingError("typeMismatch: expected " + std::string(expected) + ", found " + value.type_name());
}

}  // namespace

bool decodeBool(const Json& value) {
    if (!value.is_boolean()) mismatch("a boolean", value);
    return value.get<bool>();
}

int64_t decodeInt(const Json& value) {
    if (value.is_number_unsigned()) {
        auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) mismatch("a 64-bit integer", value);
        return static_cast<int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        // A number written with a fraction part of zero still names an integer.
        double d = value.get<double>();
        if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<int64_t>(d);
    }
    mismatch("a 64-bit integer", value);
}

uint64_t decodeUInt(const Json& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>();
    if (value.is_number_integer()) mismatch("an unsigned integer", value);
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (std::trunc(d) == d && d >= 0 && d < 18446744073709551616.0) return static_cast<uint64_t>(d);
    }
    mismatch("an unsigned integer", value);
}

double decodeDouble(const Json& value) {
    if (!value.is_number()) mismatch("a number", value);
    return value.get<double>();
}

std::string decodeString(const Json& value) {
    if (!value.is_string()) mismatch("a string", value);
    return Unicode::nfc(value.get_ref<const std::string&>());
}

const Json& requireObject(const Json& value) {
    if (!value.is_object()) mismatch("an object", value);
    return value;
}

const Json& requireArray(const Json& value) {
    if (!value.is_array()) mismatch("an array", value);
    return value;
}

std::pair<size_t, const Json*> singleCase(const Json& object, std::span<const std::string_view> cases) {
    requireObject(object);
    size_t found = 0;
    std::pair<size_t, const Json*> result{0, nullptr};
    for (size_t i = 0; i < cases.size(); ++i) {
        auto it = object.find(cases[i]);
        if (it == object.end()) continue;
        ++found;
        result = {i, &*it};
    }
    if (found != 1) throw DecodingError(std::string(wrongCaseCount));
    requireObject(*result.second);
    return result;
}

Json tagged(std::string_view caseName, Json payload) {
    Json out = Json::object();
    out[std::string(caseName)] = std::move(payload);
    return out;
}

Json parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw DecodingError(std::string("dataCorrupted: ") + e.what());
    }
}

std::string dump(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace larkspur::json
