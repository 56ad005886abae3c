#pragma once
// Local paths as the file URLs the desktop calls take and give ("file:///a%20b/c"), and back.
#include "LarkspurKit/Url.h"

#include <filesystem>
#include <optional>

namespace orrery::FileUrl {

// The file URL of an absolute path.
larkspur::Url of(const std::filesystem::path& path);
// The local path a URL names: a "file" URL without a host (or with "localhost"), its
// path percent-decoded; none for any other URL, or a path holding a NUL.
std::optional<std::filesystem::path> path(const larkspur::Url& url);

}  // namespace orrery::FileUrl
