#pragma once
// Whether the application may read the files that only full disk access opens: there is
// no direct question for it, so it opens probe files. Linux has neither the privacy
// database nor the permission; the probes keep the family's paths, are missing here, and
// the answer is then not granted.
#include <filesystem>
#include <functional>
#include <vector>

namespace larkspur::FullDiskAccess {

enum class Opened {
    opened,   // the file could be opened for reading
    refused,  // opening it failed for another reason than its absence
    missing,  // it does not exist
};

using Probe = std::function<Opened(const std::filesystem::path&)>;

// The privacy database, then the home folder's "Library/Safari/CloudTabs.db"; built once.
const std::vector<std::filesystem::path>& probes();

// Opens `path` for reading and closes it at once, reading nothing: missing for ENOENT,
// refused for any other failure.
Opened open(const std::filesystem::path& path);

// Not granted under a scripted run, without probing. Otherwise the first probe file that
// is not missing decides (opened: granted; refused: not); all missing: not granted.
bool granted(const Probe& opening, bool scripted);

}  // namespace larkspur::FullDiskAccess
