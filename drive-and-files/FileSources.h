#pragma once
// The file sources the files backup knows, by name, in the order runs take them.
#include "OrreryCore/model/FileSource.h"
#include "drive-and-files/LiveFileSource.h"
#include "drive-and-files/UserFolders.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orrery::FileSources {

inline constexpr std::array<std::string_view, 3> names = {"iCloud Drive", "Desktop", "Documents"};

// The source of that name (compared exactly) over the user's folder for it; none for any
// other name. A user directory that is set to the home folder gives a source over no
// folder: it cannot be read. No cloud drive service runs on Linux, so "iCloud Drive" looks
// at its usual place under the home folder, which normally does not exist.
std::unique_ptr<FileSource> make(std::string_view name, const UserFolders& folders,
                                 LiveFileSource::Options options = {});

// The folder the source of that name reads; none for another name, and for a user
// directory set to the home folder.
std::optional<std::string> folder(std::string_view name, const UserFolders& folders);

// Whether the folder of the source of that name is on this computer (a folder, or a link
// to one); false for any other name.
bool here(std::string_view name, const UserFolders& folders);

}  // namespace orrery::FileSources
