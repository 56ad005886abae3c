#pragma once
// The names the application shows, derived from its configuration.
#include "LarkspurKit/OwnerConfig.h"

#include <string>

namespace larkspur {

struct Product {
    std::string name;      // the application's display name
    std::string spurName;  // the display name of the family of applications

    bool operator==(const Product&) const = default;

    // name: "CFBundleDisplayName", else "CFBundleName", else "?"; spurName: "LKSpurName",
    // else "?"; each through the configuration's "unset" rule.
    static Product from(const OwnerConfig& config);
};

}  // namespace larkspur
