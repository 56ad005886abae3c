#pragma once
// Paths below a folder resolved one name at a time from the folder's descriptor: every
// folder on the way is opened relative to the one before it and never through a link, so a
// folder swapped for a link at any moment cannot lead anything out of the starting folder.
#include "drive-and-files/SystemCalls.h"

#include <fcntl.h>

#include <string>
#include <string_view>

namespace orrery::FolderWalk {

// How every folder on the way is opened: never through a final link, never blocking.
inline constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens the folder `name` inside the folder open at `folder`; with `create`, makes it first
// when it is missing. -1 with errno on failure.
int step(SystemCalls& calls, int folder, const std::string& name, bool create);

// Opens `relative` (names separated by "/", none of them "." or "..") below the folder open
// at `folder`: each folder on the way by `step`, the last name with `flags` and O_NOFOLLOW.
// -1 with errno on failure; EINVAL for a path that does not stay below the folder.
int open(SystemCalls& calls, int folder, std::string_view relative, int flags, mode_t mode = 0,
         bool createFolders = false);

// Whether a failure of `step` or `open` means that a link, or something else than a
// folder, stood where a folder was expected.
bool isNotFolder(int error);

}  // namespace orrery::FolderWalk
