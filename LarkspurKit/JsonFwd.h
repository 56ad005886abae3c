#pragma once
// The kit's two JSON document types, declared but not defined: enough for a record's header
// to declare its to_json/from_json pair without compiling the JSON library into every
// source that includes the record. The strict coding rules and their helpers are in
// LarkspurKit/Json.h, which the record's own source includes.
#include <nlohmann/json_fwd.hpp>

namespace larkspur {

// A document written or read in member order.
using Json = nlohmann::ordered_json;
// A document parsed to be read, never written: members are kept sorted by name rather
// than in their order. Parsing gives the same values and failures as Json.
using ReadJson = nlohmann::json;

}  // namespace larkspur
