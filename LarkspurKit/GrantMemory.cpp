/*
 * Keeps one flag per permission, set by any grant seen and used up by the first launch that finds
 * the grant gone.
 */
#include "LarkspurKit/GrantMemory.h"

namespace larkspur::GrantMemory {

std::string key(const Permission& permission) { return "grant." + permission.id + ".seen"; }

void seen(const Permission& permission, bool granted, UserDefaults& defaults) {
    if (granted) defaults.set(key(permission), true);
}

bool lostAtLaunch(const Permission& permission, bool granted, UserDefaults& defaults) {
    if (granted) {
        defaults.set(key(permission), true);
        return false;
    }
    if (defaults.boolean(key(permission)) != true) return false;
    // Without this removal every later launch would report the same loss again.
    defaults.remove(key(permission));
    return true;
}

}  // namespace larkspur::GrantMemory
