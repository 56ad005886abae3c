#pragma once
// What the model says when a backup's local catalog, or the backup folder itself, could
// not be opened or read: what failed, named, and the system's own text where there is one.
#include "drive-and-files/SystemCalls.h"

#include <exception>
#include <filesystem>
#include <string>

namespace orrery {

// `thrown` is the failure of opening or reading the catalog at `file`.
std::string catalogFailure(const std::filesystem::path& file, const std::exception_ptr& thrown);

// `thrown` is the failure of opening the backup folder `folder` for writing. The writer
// tells a folder it cannot reach only as gone: why is asked of the system again, through
// `calls`.
std::string driveFailure(const std::filesystem::path& folder, const std::exception_ptr& thrown, SystemCalls& calls);

}  // namespace orrery
