#pragma once
// Compact JSON text whose floating-point numbers are written in their shortest form that
// reads back to the same double ("787000000" rather than "787000000.0", and never a digit
// more than needed; plain digits, with an exponent only below 1e-5 and from 1e16 on). The library's own
// writer appends ".0" to whole numbers and, now and then, one digit too many.
#include "LarkspurKit/JsonFwd.h"

#include <string>

namespace larkspur::json {

// The same text as dump() but for floating-point numbers; a number that is not finite is
// written as null, as dump() does.
std::string dumpShortest(const Json& value);

}  // namespace larkspur::json
