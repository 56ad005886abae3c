#pragma once
// The system calls of the kit's file helpers (the folder walk, the exclusive move), behind
// an interface so that a caller with a seam of its own, one that injects faults in tests,
// has the helpers call through that seam. Every call keeps the POSIX convention: -1 on
// failure with the error number in errno.
#include <sys/types.h>

#include <string>

namespace larkspur {

class FileCalls {
public:
    virtual ~FileCalls() = default;

    virtual int close(int fd) = 0;
    // openat and mkdirat on a name inside the folder open at `folder`.
    virtual int openAt(int folder, const std::string& name, int flags, mode_t mode = 0) = 0;
    virtual int mkdirAt(int folder, const std::string& name, mode_t mode) = 0;
    virtual int unlink(const std::string& path) = 0;
    // A second name for a file; never replaces an existing one (EEXIST).
    virtual int link(const std::string& from, const std::string& to) = 0;
    // Rename that fails with EEXIST when the target exists (RENAME_NOREPLACE).
    virtual int renameExclusive(const std::string& from, const std::string& to) = 0;
};

// The real system.
FileCalls& liveFileCalls();

}  // namespace larkspur
