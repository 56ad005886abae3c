#pragma once
// The ports hand bytes as the kit's views of them.
#include "LarkspurKit/Bytes.h"

namespace orrery {

using larkspur::asBytes;
using larkspur::asText;
using larkspur::ByteView;

}  // namespace orrery
