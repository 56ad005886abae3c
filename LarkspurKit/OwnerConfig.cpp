/*
 * Reads the text entries of a JSON object into a map and answers lookups from it. The URL lookup
 * goes through value(), so the "unset" rule is applied in one place.
 */
#include "LarkspurKit/OwnerConfig.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/MainBundle.h"

namespace larkspur {

OwnerConfig::OwnerConfig(const Json& info) {
    if (!info.is_object()) return;
    // The parameter hides the member of the same name, hence this->info.
    for (const auto& [key, value] : info.items())
        if (value.is_string()) this->info.emplace(key, value.get<std::string>());
}

const OwnerConfig& OwnerConfig::main() {
    static const OwnerConfig config(MainBundle::info());
    return config;
}

std::optional<std::string> OwnerConfig::value(std::string_view key) const {
    auto it = info.find(std::string(key));
    // Unset entries stay in the map and are filtered only here.
    if (it == info.end() || it->second.empty() || it->second.find("PLACEHOLDER") != std::string::npos)
        return std::nullopt;
    return it->second;
}

std::optional<Url> OwnerConfig::url(std::string_view key) const {
    auto text = value(key);
    return text ? Url::parse(*text) : std::nullopt;
}

}  // namespace larkspur
