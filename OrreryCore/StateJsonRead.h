#pragma once
// Strict reading of the files backup's state JSON with simdjson: a member that is missing
// or of the wrong type fails the whole read (the caller then takes the file as empty),
// members nobody asked for are passed over, and text comes out NFC. For the engine's own
// sources only: the header brings simdjson with it.
#include "LarkspurKit/Date.h"
#include "LarkspurKit/Unicode.h"

#include <simdjson.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orrery::StateJsonRead {

using simdjson::dom::element;
using simdjson::dom::element_type;

// A read that cannot go on: the file is taken as empty.
struct Undecodable {};

// The members with these names, each required; a repeated member counts by its last value.
template <size_t N>
std::array<element, N> members(element in, const std::array<std::string_view, N>& names) {
    simdjson::dom::object object;
    if (in.get(object)) throw Undecodable{};
    std::array<element, N> out;
    std::array<bool, N> seen{};
    for (auto field : object) {
        for (size_t i = 0; i < N; ++i) {
            if (field.key != names[i]) continue;
            out[i] = field.value;
            seen[i] = true;
            break;
        }
    }
    for (bool found : seen)
        if (!found) throw Undecodable{};
    return out;
}

inline simdjson::dom::object object(element in) {
    simdjson::dom::object out;
    if (in.get(out)) throw Undecodable{};
    return out;
}

inline simdjson::dom::array array(element in) {
    simdjson::dom::array out;
    if (in.get(out)) throw Undecodable{};
    return out;
}

inline std::string text(std::string_view raw) { return larkspur::Unicode::nfc(raw); }

inline std::string text(element in) {
    std::string_view raw;
    if (in.get(raw)) throw Undecodable{};
    return text(raw);
}

inline bool boolean(element in) {
    bool out = false;
    if (in.type() != element_type::BOOL || in.get(out)) throw Undecodable{};
    return out;
}

// An integer, or a number with a zero fraction that names one.
inline int64_t integer(element in) {
    switch (in.type()) {
        case element_type::INT64: return in.get_int64().value_unsafe();
        case element_type::UINT64: break;  // above the largest int64
        case element_type::DOUBLE: {
            const double d = in.get_double().value_unsafe();
            if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                return static_cast<int64_t>(d);
            break;
        }
        default: break;
    }
    throw Undecodable{};
}

inline larkspur::Date date(element in) {
    switch (in.type()) {
        case element_type::INT64: return larkspur::Date{static_cast<double>(in.get_int64().value_unsafe())};
        case element_type::UINT64: return larkspur::Date{static_cast<double>(in.get_uint64().value_unsafe())};
        case element_type::DOUBLE: return larkspur::Date{in.get_double().value_unsafe()};
        default: throw Undecodable{};
    }
}

// The document's root, or none when the bytes are not JSON.
inline std::optional<element> parse(simdjson::dom::parser& parser, std::string_view bytes) {
    element root;
    if (parser.parse(bytes.data(), bytes.size(), true).get(root)) return std::nullopt;
    return root;
}

}  // namespace orrery::StateJsonRead
