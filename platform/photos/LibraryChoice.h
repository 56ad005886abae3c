#pragma once
// Which photo library the application reads. Linux has no system photo library: a folder
// given with "--library DIR" is read as a library folder when it holds library.json
// (docs/library-folder.md), else as a Pictures folder; without one, the user's XDG
// Pictures folder is read as a Pictures folder.
#include "platform/photos/PhotoLibrary.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::photos::LibraryChoice {

// The user's Pictures folder: XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs (else
// ~/.config/user-dirs.dirs) when it names one, else ~/Pictures. A value naming the home
// folder itself is refused by the user directories' one rule (XdgFolders::userDirectory)
// and ~/Pictures taken in its place.
std::filesystem::path picturesFolder();

// The folder after the first "--library" in `arguments`; none when there is no such
// argument or it is the last one.
std::optional<std::filesystem::path> givenFolder(const std::vector<std::string>& arguments);

// Opens the library in `folder`, or in the Pictures folder when none is given (a Pictures
// folder not there is opened all the same, as a library that is unavailable until it is
// there). A Pictures folder's index lies in the cache folder of the application `bundleId`
// ($XDG_CACHE_HOME/<bundleId>, else ~/.cache/<bundleId>). Throws std::runtime_error when
// the folder given is no folder, and what opening a library folder throws.
std::shared_ptr<PhotoLibrary> open(const std::optional<std::filesystem::path>& folder, std::string_view bundleId);

}  // namespace platform::photos::LibraryChoice
