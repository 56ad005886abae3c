#pragma once
// Paths below a folder resolved one name at a time from the folder's descriptor: every
// folder on the way is opened relative to the one before it and never through a link, so a
// folder swapped for a link at any moment cannot lead anything out of the starting folder.
#include "LarkspurKit/FileCalls.h"

#include <fcntl.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::FolderWalk {

// How every folder on the way is opened: never through a final link, never blocking (a
// FIFO swapped in for a folder would wait for a writer for good).
inline constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The names of `relative` (separated by "/", empty ones skipped); none when one of them
// would leave the folder ("." or ".."), when it holds a NUL or names nothing.
std::optional<std::vector<std::string>> namesOf(std::string_view relative);

// Opens the folder `name` inside the folder open at `folder`; with `create`, makes it first
// when it is missing. -1 with errno on failure.
int step(FileCalls& calls, int folder, const std::string& name, bool create);

// The folder that holds the last name of a relative path, and that name.
struct Place {
    int folder = -1;     // the descriptor of the folder holding `name`
    bool owned = false;  // whether `folder` was opened by the walk (else it is the start)
    std::string name;
};

// Walks to the folder holding the last name of `relative` (names separated by "/", none of
// them "." or "..", empty names skipped) below the folder open at `folder`, each folder on
// the way by `step`. The error number on failure: EINVAL for a path that does not stay
// below the folder or holds a NUL.
std::expected<Place, int> placeOf(FileCalls& calls, int folder, std::string_view relative,
                                  bool createFolders = false);

// Opens `relative` below the folder open at `folder`: the folders on the way as `placeOf`
// does, the last name with `flags` and O_NOFOLLOW. -1 with errno on failure.
int open(FileCalls& calls, int folder, std::string_view relative, int flags, mode_t mode = 0,
         bool createFolders = false);

// Whether a failure of `step` or `open` means that a link, or something else than a
// folder, stood where a folder was expected.
bool isNotFolder(int error);

}  // namespace larkspur::FolderWalk
