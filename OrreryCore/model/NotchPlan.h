#pragma once
// The notch panel's rules. For now: what started a run, which the run history stores too.
#include "LarkspurKit/JsonFwd.h"

#include <string_view>

namespace orrery::NotchPlan {

// What started a run: the user (or a shortcut), the timed schedule, or the drive connecting.
enum class Origin { manual, nightly, connected };

std::string_view caseName(Origin origin);

// {"manual":{}}: one member naming the case, holding an empty object.
void to_json(larkspur::Json& json, Origin origin);
void from_json(const larkspur::Json& json, Origin& origin);

}  // namespace orrery::NotchPlan
