/*
 * Turns elements of a parsed simdjson document into C++ values. Each decoder tests the element's
 * JSON type first and ends in mismatch(), which does not return, when the type does not fit; that
 * test is what allows the unchecked value_unsafe() reads after it. Elements, and the views
 * rawText() takes from them, point into the parser's own buffers, so they last only until that
 * parser parses again or is destroyed.
 */
#include "LarkspurKit/FastJson.h"

#include "LarkspurKit/Unicode.h"

#include <new>

namespace larkspur::FastJson {

namespace dom = simdjson::dom;

namespace {

[[noreturn]] void mismatch(std::string_view expected, Element value) { JsonRules::mismatch(expected, typeName(value)); }

}  // namespace

dom::parser makeParser() {
    dom::parser made;
    // allocate() answers an error code, where anything but zero is a failure. The depth limit set
    // here stays when a later parse enlarges the buffers.
    if (made.allocate(dom::MINIMAL_DOCUMENT_CAPACITY, JsonRules::maxDepth)) throw std::bad_alloc();
    return made;
}

std::optional<Element> parse(simdjson::dom::parser& parser, std::string_view bytes) {
    Element root;
    // Any error ends here as no document, such as nesting beyond the parser's limit as well as
    // malformed text.
    if (parser.parse(bytes.data(), bytes.size(), true).get(root)) return std::nullopt;
    return root;
}

std::string_view typeName(Element value) {
    switch (value.type()) {
        case dom::element_type::ARRAY: return "array";
        case dom::element_type::OBJECT: return "object";
        case dom::element_type::STRING: return "string";
        case dom::element_type::BOOL: return "boolean";
        case dom::element_type::NULL_VALUE: return "null";
        default: return "number";
    }
}

bool decodeBool(Element value) {
    if (!value.is_bool()) mismatch("a boolean", value);
    return value.get_bool().value_unsafe();
}

int64_t decodeInt(Element value) {
    // simdjson gives INT64 to every integer that fits one, so UINT64 means a value above
    // 9223372036854775807 and falls through to the mismatch.
    if (value.type() == dom::element_type::INT64) return value.get_int64().value_unsafe();
    if (value.type() == dom::element_type::DOUBLE)
        if (auto whole = JsonRules::signedOf(value.get_double().value_unsafe())) return *whole;
    mismatch("a 64-bit integer", value);  // above the largest int64, or not a number
}

uint64_t decodeUInt(Element value) {
    std::optional<uint64_t> whole;
    switch (value.type()) {
        case dom::element_type::UINT64: return value.get_uint64().value_unsafe();
        // A small count such as 5 arrives as INT64, not UINT64, so unsignedOf() has to judge it
        // here.
        case dom::element_type::INT64: whole = JsonRules::unsignedOf(value.get_int64().value_unsafe()); break;
        case dom::element_type::DOUBLE: whole = JsonRules::unsignedOf(value.get_double().value_unsafe()); break;
        default: break;
    }
    if (!whole) mismatch("an unsigned integer", value);
    return *whole;
}

double decodeDouble(Element value) {
    if (!value.is_number()) mismatch("a number", value);
    // get_double() converts integers too: 3 reads as 3.0, and beyond 2^53 the nearest double is
    // taken.
    return value.get_double().value_unsafe();
}

std::string_view rawText(Element value) {
    if (!value.is_string()) mismatch("a string", value);
    return value.get_string().value_unsafe();
}

std::string decodeString(Element value) { return Unicode::nfc(rawText(value)); }

std::vector<std::string> decodeStrings(Element value) {
    const dom::array array = requireArray(value);
    std::vector<std::string> out;
    // size() stops counting at 16777215 for longer arrays; as it only reserves room, the loop
    // still takes every item.
    out.reserve(array.size());
    for (const Element item : array) out.push_back(decodeString(item));
    return out;
}

dom::object requireObject(Element value) {
    if (!value.is_object()) mismatch("an object", value);
    return value.get_object().value_unsafe();
}

dom::array requireArray(Element value) {
    if (!value.is_array()) mismatch("an array", value);
    return value.get_array().value_unsafe();
}

}  // namespace larkspur::FastJson
