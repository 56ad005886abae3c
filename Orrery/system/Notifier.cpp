/*
 * Supplies closures that all answer false, so callers can invoke them without checking for empty
 * ones.
 */
#include "Orrery/system/Notifier.h"

namespace orrery {

Notifier Notifier::none() {
    return Notifier{
        .ask = [] { return false; },
        .post = [](const std::string&, const std::string&, const std::string&) { return false; },
        .refused = [] { return false; },
    };
}

}  // namespace orrery
