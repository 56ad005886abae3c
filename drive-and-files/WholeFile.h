#pragma once
// Reading a whole state file through the system-call seam.
#include "drive-and-files/SystemCalls.h"

#include <expected>
#include <string>

namespace orrery {

// The file's bytes, or the error number that stopped the read.
std::expected<std::string, int> readWholeFile(SystemCalls& calls, const std::string& path);

}  // namespace orrery
