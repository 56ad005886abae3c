#pragma once
// Picks the folder out of what was dropped on the application's window.
#include "LarkspurKit/Url.h"

#include <functional>
#include <optional>
#include <vector>

namespace orrery::Dropped {

// Answers whether a URL names a folder; it may throw.
using IsFolder = std::function<bool(const larkspur::Url& url)>;

// The first URL, in list order, that `isFolder` accepts; none when none does. The URLs
// after it are not asked about, and a failure of `isFolder` ends the scan and reaches the
// caller unchanged.
std::optional<larkspur::Url> folder(const std::vector<larkspur::Url>& urls, const IsFolder& isFolder);

}  // namespace orrery::Dropped
