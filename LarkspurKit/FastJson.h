#pragma once
// Strict decoding of documents parsed by simdjson, for the readers of large files (the
// photo library's library.json, the catalog's rows, the files backup's state): the rules
// and failure texts of larkspur::json (JsonRules.h), over simdjson's document. Failures
// are DecodingErrors. Text comes out NFC.
#include "LarkspurKit/JsonRules.h"

#include <simdjson.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::FastJson {

using Element = simdjson::dom::element;
// A parser that refuses documents nested deeper than JsonRules::maxDepth. Every reader makes
// its parsers here; their buffers grow with the documents they parse.
simdjson::dom::parser makeParser();
// The document's root, or none when the bytes are not JSON. The parser copies them into a
// buffer with the padding it reads past the end.
std::optional<Element> parse(simdjson::dom::parser& parser, std::string_view bytes);

// A member of an object, when it has one.
using Member = std::optional<Element>;

// The members of `object` that `names` lists, found in one pass over it.
template <size_t N>
std::array<Member, N> membersOf(simdjson::dom::object object, const std::array<std::string_view, N>& names) {
    std::array<Member, N> found;
    for (const simdjson::dom::key_value_pair field : object)
        for (size_t i = 0; i < N; ++i)
            if (field.key == names[i]) {
                found[i] = field.value;  // of a member named twice, the last one counts
                break;
            }
    return found;
}

inline bool missingOrNull(const Member& member) { return !member || member->is_null(); }

// The JSON type's name, as failures give it.
std::string_view typeName(Element value);

bool decodeBool(Element value);
int64_t decodeInt(Element value);
uint64_t decodeUInt(Element value);
double decodeDouble(Element value);
// A text as it stands in the document, not normalised.
std::string_view rawText(Element value);
std::string decodeString(Element value);
std::vector<std::string> decodeStrings(Element value);
simdjson::dom::object requireObject(Element value);
simdjson::dom::array requireArray(Element value);

// `decode` applied to a member's value; its failure names the member.
template <class Decode>
auto decodeMember(Element value, std::string_view key, const Decode& decode) {
    try {
        return decode(value);
    } catch (const DecodingError& e) {
        JsonRules::failInMember(key, e);
    }
}

// A required member, decoded; missing fails (null fails as `decode` fails on it).
template <class Decode>
auto required(const Member& member, std::string_view key, const Decode& decode) {
    if (!member) JsonRules::keyNotFound(key);
    return decodeMember(*member, key, decode);
}

// An optional member, decoded; absent when missing or null.
template <class Decode>
auto optional(const Member& member, std::string_view key, const Decode& decode)
    -> std::optional<decltype(decode(*member))> {
    if (missingOrNull(member)) return std::nullopt;
    return decodeMember(*member, key, decode);
}

}  // namespace larkspur::FastJson
