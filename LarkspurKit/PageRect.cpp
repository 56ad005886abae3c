/*
 * Recognises the null rectangle and turns negative sizes positive.
 */
#include "LarkspurKit/PageRect.h"

#include <cmath>

namespace larkspur {

bool PageRect::isNull() const { return std::isinf(x) || std::isinf(y); }

PageRect PageRect::standardised() const {
    if (isNull()) return *this;
    PageRect out = *this;
    // An x of 10 with width -4 becomes x 6 with width 4.
    if (out.width < 0) {
        out.x += out.width;
        out.width = -out.width;
    }
    if (out.height < 0) {
        out.y += out.height;
        out.height = -out.height;
    }
    return out;
}

}  // namespace larkspur
