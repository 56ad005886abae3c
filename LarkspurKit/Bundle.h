#pragma once
// Resource folders: read-only data that ships beside a program, such as a text table's
// translations. A resource folder keeps the name of the bundle it stands for
// ("LarkspurKit_LarkspurKit.bundle"), so that a message about a missing one names it.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace larkspur::Bundle {

// Where resource folders are looked for, in this order: the application's own folder
// share/<application id> (beside the folder of the running program: bin/../share once
// installed; the build tree has the same shape), and the program's folder itself. Empty
// when the system does not say where the program is.
std::vector<std::filesystem::path> places();

// The first of `places` that holds a folder named `name`; none when none does.
std::optional<std::filesystem::path> find(std::string_view name, const std::vector<std::filesystem::path>& places);

// The name of the kit's resource folder.
inline constexpr std::string_view kitModuleName = "LarkspurKit_LarkspurKit.bundle";

// The kit's resource folder "LarkspurKit_LarkspurKit.bundle", looked for in places() once
// per process, on first use. An installation without it cannot run: the program then
// stops at once with "unable to find bundle named LarkspurKit_LarkspurKit".
const std::filesystem::path& kitModule();

}  // namespace larkspur::Bundle
