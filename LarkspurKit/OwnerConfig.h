#pragma once
// The application's settings from its Info.json, with the "unset" rule: a value a build
// has not filled in (empty, or holding "PLACEHOLDER") counts as absent.
#include "LarkspurKit/JsonFwd.h"
#include "LarkspurKit/Url.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace larkspur {

struct OwnerConfig {
    // The entries whose values are texts; entries of any other type are dropped.
    std::map<std::string, std::string> info;

    bool operator==(const OwnerConfig&) const = default;

    OwnerConfig() = default;
    // Keeps the text-valued members of `info`; anything but an object gives no entries.
    explicit OwnerConfig(const Json& info);

    // The running application's configuration, read once from its Info.json; empty
    // without one.
    static const OwnerConfig& main();

    // The value under `key`; nothing when it is missing, empty or contains "PLACEHOLDER"
    // (case-sensitive).
    std::optional<std::string> value(std::string_view key) const;
    // value(key) parsed as a URL; nothing when that is absent or does not parse.
    std::optional<Url> url(std::string_view key) const;

    std::optional<std::string> supportEmail() const { return value("LKSupportEmail"); }
    std::optional<Url> siteURL() const { return url("LKSiteURL"); }
    std::optional<Url> spurAppsURL() const { return url("LKSpurAppsURL"); }
    // The update feed's address and the public key its updates are signed with.
    std::optional<std::string> updateFeed() const { return value("LKUpdateFeed"); }
    std::optional<std::string> updateKey() const { return value("LKUpdateKey"); }
    // Whether the update feed and its signing key are both set.
    bool updatesConfigured() const { return updateFeed() && updateKey(); }
};

}  // namespace larkspur
