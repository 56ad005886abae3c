#pragma once
// Remembers across launches that a permission was granted once, so that a later loss can
// be told apart from a permission never given: one Boolean per permission in the defaults
// store, under "grant.<id>.seen", present and true from the first grant seen until a
// withdrawal is found at launch.
#include "LarkspurKit/Permission.h"
#include "LarkspurKit/UserDefaults.h"

#include <string>

namespace larkspur::GrantMemory {

// "grant." + the permission's id + ".seen".
std::string key(const Permission& permission);

// Notes a grant seen now; a state that is not granted changes nothing.
void seen(const Permission& permission, bool granted, UserDefaults& defaults);

// Whether a permission granted in an earlier run has since been withdrawn: true once, when
// it is not granted now and the key says it was (the key is then removed). Granted now
// notes the grant and answers false.
bool lostAtLaunch(const Permission& permission, bool granted, UserDefaults& defaults);

}  // namespace larkspur::GrantMemory
