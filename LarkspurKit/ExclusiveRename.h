#pragma once
// Moving a file or folder to a name that must not be taken: unlike rename(2), an existing
// file at the new name is never replaced.
#include "LarkspurKit/FileCalls.h"

#include <filesystem>
#include <system_error>

namespace larkspur {

// Moves `from` to `to` in one step with renameat2(RENAME_NOREPLACE); where the file system
// refuses the flag, with moveByLinking(). Answers the failure (EEXIST when `to` is
// taken), or an empty code; on failure both names are as they were.
std::error_code renameExclusive(const std::filesystem::path& from, const std::filesystem::path& to) noexcept;

// The same for file systems without RENAME_NOREPLACE: link(2), which never replaces, then
// unlink(2) of the old name. Moves files only: a folder cannot be linked (EPERM).
std::error_code moveByLinking(const std::filesystem::path& from, const std::filesystem::path& to) noexcept;

// Both through `calls`.
std::error_code renameExclusive(FileCalls& calls, const std::string& from, const std::string& to) noexcept;
std::error_code moveByLinking(FileCalls& calls, const std::string& from, const std::string& to) noexcept;

// The same for a file on a file system that takes neither RENAME_NOREPLACE nor hard links
// (FAT, some network and FUSE file systems): the bytes are copied into a new file opened
// with O_CREAT | O_EXCL, which never replaces, flushed to the medium (fsync), and the old
// name is removed. On failure the new file is removed again.
std::error_code moveByCopying(FileCalls& calls, const std::string& from, const std::string& to) noexcept;

// Moves a file with renameat2(RENAME_NOREPLACE), where the file system refuses the flag by
// linking, and where it refuses hard links too by copying: never replacing, EEXIST when
// `to` is taken.
std::error_code moveFileExclusive(FileCalls& calls, const std::string& from, const std::string& to) noexcept;

}  // namespace larkspur
