#pragma once
// The pieces of the files backup's compact state JSON that its catalog and ledger share:
// written by hand and read with simdjson, as both files grow with every copied file.
#include "LarkspurKit/Date.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orrery::StateJsonText {

// The text as a JSON string, ill-formed UTF-8 replaced by U+FFFD.
void appendText(std::string& out, std::string_view text);
// The date as its number of seconds, in the shortest form that reads back equal.
void appendDate(std::string& out, larkspur::Date date);
void appendInteger(std::string& out, int64_t value);

}  // namespace orrery::StateJsonText
