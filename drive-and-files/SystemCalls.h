#pragma once
// The one seam through which the drive writer reaches the operating system.
//
// Every call keeps the POSIX convention: -1 (or nullopt) on failure with the error number
// left in errno. The live implementation calls the system; the tests' FaultyCalls
// (testing/) wraps any implementation to inject failures, short transfers and
// interruptions. The calls the kit's file helpers make (close, openAt, mkdirAt, unlink,
// link, renameExclusive) are the kit's FileCalls, so that its folder walk and exclusive
// move go through this seam too.
#include "LarkspurKit/FileCalls.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrery {

class SystemCalls : public larkspur::FileCalls {
public:

    virtual int open(const std::string& path, int flags, mode_t mode = 0) = 0;
    virtual ssize_t read(int fd, void* buffer, size_t count) = 0;
    virtual ssize_t write(int fd, const void* buffer, size_t count) = 0;
    virtual int fsync(int fd) = 0;
    // Flushes the whole file system holding the descriptor.
    virtual int syncfs(int fd) = 0;
    // Returns the error number itself (0 on success), as posix_fadvise does.
    virtual int fadvise(int fd, off_t offset, off_t length, int advice) = 0;
    // Starts and/or waits for the write-back of a range of the file to the device, as
    // sync_file_range does: no metadata and no flush of the device's own cache.
    virtual int syncRange(int fd, off_t offset, off_t length, unsigned int flags) = 0;
    virtual int stat(const std::string& path, struct ::stat& out) = 0;
    virtual int lstat(const std::string& path, struct ::stat& out) = 0;
    virtual int fstat(int fd, struct ::stat& out) = 0;
    virtual int statvfs(const std::string& path, struct ::statvfs& out) = 0;
    // The volume's own facts: its file system's magic number and its mount flags.
    virtual int statfs(const std::string& path, struct ::statfs& out) = 0;
    virtual int mkdir(const std::string& path, mode_t mode) = 0;
    virtual int rmdir(const std::string& path) = 0;
    // Plain rename: replaces an existing target.
    virtual int rename(const std::string& from, const std::string& to) = 0;
    // Sets the modification time without following a final link; access time unchanged.
    virtual int setModified(const std::string& path, const struct ::timespec& modified) = 0;
    // The names of a folder, "." and ".." left out; nullopt on failure.
    virtual std::optional<std::vector<std::string>> listNames(const std::string& folder) = 0;
    virtual int dup2(int from, int to) = 0;
    // The text of /proc/self/mountinfo; nullopt when it cannot be read.
    virtual std::optional<std::string> mountInfo() = 0;
    // File control with an integer argument (F_GETFL, F_SETFL, ...), as fcntl does.
    virtual int fcntl(int fd, int command, int argument) = 0;
    // A limit of the file system holding the path (_PC_NAME_MAX, ...), as pathconf answers:
    // -1 with errno set on failure, -1 with errno untouched when there is no limit.
    virtual long pathconf(const std::string& path, int name) = 0;

    // The same calls on a name inside the folder open at `folder`, so that a path is
    // resolved one name at a time from a descriptor and nothing it passes through can be
    // swapped between a check and a use (openAt and mkdirAt come from FileCalls).
    // `flags` 0 removes a file, AT_REMOVEDIR an empty folder.
    virtual int unlinkAt(int folder, const std::string& name, int flags) = 0;
    // fstatat: `flags` AT_SYMLINK_NOFOLLOW reports a final link itself.
    virtual int statAt(int folder, const std::string& name, struct ::stat& out, int flags) = 0;
    // Plain rename: replaces an existing target.
    virtual int renameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) = 0;
    // Fails with EEXIST when the target exists (renameat2 with RENAME_NOREPLACE).
    virtual int renameExclusiveAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) = 0;
    // Sets the modification time without following a final link; access time unchanged.
    virtual int setModifiedAt(int folder, const std::string& name, const struct ::timespec& modified) = 0;
    // The names of the folder open at `folder`, "." and ".." left out; nullopt on failure.
    // Read from the folder's start through the descriptor itself, which stays open with its
    // position moved: a folder costs no second descriptor of its own.
    virtual std::optional<std::vector<std::string>> listNamesAt(int folder) = 0;
    // Opens `relative` (names joined by "/") below the folder open at `folder` in one call
    // that refuses a link anywhere on the way, the last name's included, and any path
    // leading out of `folder` (openat2 with RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS).
    // -1 with errno on failure; ENOSYS (or EPERM, from a filter of system calls) where the
    // system offers no such call.
    virtual int openBeneath(int folder, const std::string& relative, int flags) = 0;

    // An advisory lock on the whole open file, as flock does (LOCK_EX | LOCK_NB, LOCK_UN).
    virtual int flock(int fd, int operation) = 0;
};

// The real system.
std::shared_ptr<SystemCalls> liveSystemCalls();

// Writes every byte of `bytes` to `fd` through `calls`, again after an interruption; false
// with errno set when a write fails (EIO when it writes nothing).
bool writeAll(SystemCalls& calls, int fd, std::string_view bytes);

// Whether anything is at the path (links followed), asked through `calls`.
bool exists(SystemCalls& calls, const std::filesystem::path& path);

}  // namespace orrery
