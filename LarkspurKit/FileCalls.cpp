/*
 * Hands each file call straight to Linux through one object without state, leaving the result and
 * errno as the system set them.
 */
#include "LarkspurKit/FileCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace larkspur {

namespace {

class LiveFileCalls final : public FileCalls {
public:
    int close(int fd) override { return ::close(fd); }
    int openAt(int folder, const std::string& name, int flags, mode_t mode) override {
        return ::openat(folder, name.c_str(), flags, mode);
    }
    int mkdirAt(int folder, const std::string& name, mode_t mode) override {
        return ::mkdirat(folder, name.c_str(), mode);
    }
    int unlink(const std::string& path) override { return ::unlink(path.c_str()); }
    int link(const std::string& from, const std::string& to) override { return ::link(from.c_str(), to.c_str()); }
    // AT_FDCWD on both sides resolves relative paths from the working directory, as link() and
    // unlink() do.
    int renameExclusive(const std::string& from, const std::string& to) override {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    }
};

}  // namespace

FileCalls& liveFileCalls() {
    // Built on the first call, which C++ makes thread-safe, and shared by reference, so callers
    // must not delete it.
    static LiveFileCalls calls;
    return calls;
}

}  // namespace larkspur
