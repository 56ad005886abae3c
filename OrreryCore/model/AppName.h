#pragma once
// The application's name as the engine writes it into the records on a drive and the texts
// show it. The run needs it as much as the texts do, so it is decided here, below both.
#include <optional>
#include <string>
#include <string_view>

namespace orrery {

// The application's name: the name the application handed over (handOverName), else the
// name built in. Decided at the first call and kept.
const std::string& appName();

// The name by the rule: `name` when `identifier` begins with the application's built-in
// identifier and `name` is not empty; in every other case the built-in name.
std::string makeAppName(std::optional<std::string_view> identifier, std::optional<std::string_view> name);

// The application's identifier and "CFBundleName" (none when it is not a text), handed
// over before the first text is asked for; true when taken. Once appName() is decided a
// later hand-over changes nothing and is logged.
bool handOverName(std::optional<std::string> identifier, std::optional<std::string> name);

}  // namespace orrery
