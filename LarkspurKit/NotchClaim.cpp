/*
 * Builds every signal name from the one stem that interface() returns, so the three cannot drift
 * apart.
 */
#include "LarkspurKit/NotchClaim.h"

#ifndef LARKSPUR_FAMILY_PREFIX
#error "The build names the family's reverse-DNS prefix in LARKSPUR_FAMILY_PREFIX"
#endif

namespace larkspur::NotchClaim {

const std::string& interface() {
    static const std::string name = std::string(LARKSPUR_FAMILY_PREFIX) + ".wickerby.notch";
    return name;
}

const std::string& claim() {
    // Calling interface() here builds the stem first, whichever name is asked for first; the
    // static then keeps the returned reference valid.
    static const std::string name = interface() + ".claim";
    return name;
}

const std::string& release() {
    static const std::string name = interface() + ".release";
    return name;
}

const std::string& query() {
    static const std::string name = interface() + ".query";
    return name;
}

std::string pidText(int32_t pid) { return std::to_string(pid); }

}  // namespace larkspur::NotchClaim
