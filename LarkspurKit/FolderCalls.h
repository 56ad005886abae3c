#pragma once
// The system calls a walk from a folder's descriptor makes, behind an interface so that a
// caller with a seam of its own (one that injects faults in tests) walks through that seam.
// Every call keeps the POSIX convention: -1 on failure with the error number in errno.
#include <sys/types.h>

#include <string>

namespace larkspur {

class FolderCalls {
public:
    virtual ~FolderCalls() = default;

    virtual int close(int fd) = 0;
    // openat and mkdirat on a name inside the folder open at `folder`.
    virtual int openAt(int folder, const std::string& name, int flags, mode_t mode = 0) = 0;
    virtual int mkdirAt(int folder, const std::string& name, mode_t mode) = 0;
};

// The real system.
FolderCalls& liveFolderCalls();

}  // namespace larkspur
