/*
 * Defines the type tokens as constants, gives their weights as numbers and lists them all through
 * one span.
 */
#include "LarkspurUI/core/FontToken.h"

#include <array>

namespace larkspur::ui {

using Design = FontToken::Design;
using Weight = FontToken::Weight;

const FontToken FontToken::display42{"display42", Design::rounded, Weight::bold, 42};
const FontToken FontToken::display26{"display26", Design::rounded, Weight::bold, 26};
const FontToken FontToken::display24{"display24", Design::rounded, Weight::bold, 24};
const FontToken FontToken::roundedSemibold15{"roundedSemibold15", Design::rounded, Weight::semibold, 15};
const FontToken FontToken::roundedSemibold12{"roundedSemibold12", Design::rounded, Weight::semibold, 12};
const FontToken FontToken::semibold15{"semibold15", Design::standard, Weight::semibold, 15};
const FontToken FontToken::semibold13{"semibold13", Design::standard, Weight::semibold, 13};
const FontToken FontToken::medium12{"medium12", Design::standard, Weight::medium, 12};
const FontToken FontToken::body13{"body13", Design::standard, Weight::regular, 13};
const FontToken FontToken::caption11_5{"caption11_5", Design::standard, Weight::regular, 11.5};
const FontToken FontToken::semibold11{"semibold11", Design::standard, Weight::semibold, 11};

int FontToken::cssWeight() const {
    switch (weight) {
    case Weight::medium:
        return 500;
    case Weight::semibold:
        return 600;
    case Weight::bold:
        return 700;
    case Weight::regular:
        break;
    }
    // Regular leaves the switch by its break and ends here, as would a value outside the
    // enumerators.
    return 400;
}

// A new token must be added to this array as well, and the size raised with it: too many
// initialisers do not compile, while a size that is too large fills the rest with default tokens
// whose name is empty.
std::span<const FontToken> FontToken::all() {
    // Built on first use, after the constants above.
    static const std::array<FontToken, 11> tokens{display42,  display26,  display24, roundedSemibold15,
                                                  roundedSemibold12, semibold15, semibold13, medium12,
                                                  body13,     caption11_5, semibold11};
    // The array is static, so the span stays valid after the return; it holds copies of the
    // constants.
    return tokens;
}

}  // namespace larkspur::ui
