#pragma once
// What the model's workers say when a backup's local catalog could not be opened or read:
// the catalog named, what failed, and the system's own text where the database gave one.
#include <exception>
#include <filesystem>
#include <string>

namespace orrery {

// `thrown` is the failure of opening or reading the catalog at `file`.
std::string catalogFailure(const std::filesystem::path& file, const std::exception_ptr& thrown);

}  // namespace orrery
