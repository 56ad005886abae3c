#pragma once
// The one way the system writes a state file of its own (the JSON store's files, the run
// history, the files backup's catalog and ledger, the user defaults): a reader, or the
// machine after a power cut, sees either the whole old file or the whole new one.
#include <filesystem>
#include <functional>
#include <string_view>

namespace larkspur {

// Replaces `file` with `bytes`:
// 1. makes the folder that holds `file`, with every missing folder above it;
// 2. writes the bytes to a new hidden temporary file in that folder and flushes it to the
//    medium (fsync);
// 3. renames it over `file`;
// 4. flushes the folder, so that the rename itself survives a power cut (a file system
//    that cannot flush a folder is taken as it is).
// A failure in steps 1 to 3 throws std::system_error naming the path and the system's
// reason, removes the temporary file and leaves `file` as it was. A failure of step 4
// throws the same way while the new file is already in place, but may not be on the
// medium yet.
void writeAtomically(const std::filesystem::path& file, std::string_view bytes);

// The same for bytes made piece by piece, so that a large file never has to be whole in
// memory: `produce` is called once with a function that appends a piece to the new file.
// An exception out of `produce` (the appending function's std::system_error among them)
// leaves `file` as it was and passes on.
using AppendBytes = std::function<void(std::string_view)>;
void writeAtomically(const std::filesystem::path& file, const std::function<void(const AppendBytes&)>& produce);

// Removes from `folder` the temporary files that a writer killed before step 3 left
// behind: only regular files named as writeAtomically() names them (".<name>.<8 hex
// digits>.tmp"), never a link or anything else. For the start of the process, before any
// write into the folder; a missing folder is nothing to do, and a file that cannot be
// removed stays.
void removeLeftoverTemporaries(const std::filesystem::path& folder);

// Whether `name` is a name writeAtomically() gives its temporary files.
bool isTemporaryName(std::string_view name);

}  // namespace larkspur
