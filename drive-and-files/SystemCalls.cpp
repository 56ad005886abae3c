/*
 * Carries out the drive writer's system calls on Linux, most of them by handing the arguments
 * straight to the call of the same kind and returning its result with errno as the system left it.
 * Folder listings, the mount table and the link-refusing open take more steps and are built here
 * from several calls or a raw one. The helpers at the end work through whatever SystemCalls they
 * are given, so an implementation that injects failures reaches them too.
 */
#include "drive-and-files/SystemCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace orrery {

namespace {

// The names of an opened folder, "." and ".." left out; closes it.
std::optional<std::vector<std::string>> namesOf(DIR* dir) {
    // errno still holds opendir's reason here, and the caller reads it from there.
    if (dir == nullptr) return std::nullopt;
    std::vector<std::string> names;
    // readdir returns null both at the end of the folder and on an error; only errno tells them
    // apart, so it must be 0 before each call. Storing a name may change it, hence the second
    // clearing in the loop.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name, ::strnlen(entry->d_name, sizeof entry->d_name));
        if (name != "." && name != "..") names.emplace_back(name);
        errno = 0;
    }
    // Saved at once because closedir may overwrite errno; it is put back below for the caller.
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    return names;
}

// The plain forwards do not retry: an interrupted read or write comes back as -1 with EINTR, and
// the caller decides, as writeAll does.
class LiveCalls final : public SystemCalls {
public:
    int open(const std::string& path, int flags, mode_t mode) override { return ::open(path.c_str(), flags, mode); }
    int close(int fd) override { return ::close(fd); }
    ssize_t read(int fd, void* buffer, size_t count) override { return ::read(fd, buffer, count); }
    ssize_t write(int fd, const void* buffer, size_t count) override { return ::write(fd, buffer, count); }
    int fsync(int fd) override { return ::fsync(fd); }
    int syncfs(int fd) override { return ::syncfs(fd); }
    int fadvise(int fd, off_t offset, off_t length, int advice) override {
        return ::posix_fadvise(fd, offset, length, advice);
    }
    int syncRange(int fd, off_t offset, off_t length, unsigned int flags) override {
        return ::sync_file_range(fd, offset, length, flags);
    }
    int stat(const std::string& path, struct ::stat& out) override { return ::stat(path.c_str(), &out); }
    int lstat(const std::string& path, struct ::stat& out) override { return ::lstat(path.c_str(), &out); }
    int fstat(int fd, struct ::stat& out) override { return ::fstat(fd, &out); }
    int statvfs(const std::string& path, struct ::statvfs& out) override { return ::statvfs(path.c_str(), &out); }
    int statfs(const std::string& path, struct ::statfs& out) override { return ::statfs(path.c_str(), &out); }
    int mkdir(const std::string& path, mode_t mode) override { return ::mkdir(path.c_str(), mode); }
    int rmdir(const std::string& path) override { return ::rmdir(path.c_str()); }
    int unlink(const std::string& path) override { return ::unlink(path.c_str()); }
    int rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str());
    }
    int renameExclusive(const std::string& from, const std::string& to) override {
        // The kernel checks for the target and moves in one step, so nothing can appear at `to`
        // between a check and the rename. AT_FDCWD makes relative paths start at the working
        // directory, as in plain rename.
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    }
    int setModified(const std::string& path, const struct ::timespec& modified) override {
        // The first entry is the access time, which UTIME_OMIT leaves alone whatever its seconds
        // say; the second is the modification time.
        const struct ::timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, modified};
        return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    std::optional<std::vector<std::string>> listNames(const std::string& folder) override {
        return namesOf(::opendir(folder.c_str()));
    }
    int dup2(int from, int to) override { return ::dup2(from, to); }
    std::optional<std::string> mountInfo() override {
        // The "e" closes the descriptor on exec, so a program started meanwhile does not inherit
        // it. Files in /proc report no useful size, so the text is gathered in chunks until
        // nothing more comes.
        std::FILE* file = std::fopen("/proc/self/mountinfo", "re");
        if (file == nullptr) return std::nullopt;
        std::string text;
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
        return text;
    }
    int fcntl(int fd, int command, int argument) override { return ::fcntl(fd, command, argument); }
    long pathconf(const std::string& path, int name) override { return ::pathconf(path.c_str(), name); }
    int link(const std::string& from, const std::string& to) override { return ::link(from.c_str(), to.c_str()); }
    int openAt(int folder, const std::string& name, int flags, mode_t mode) override {
        return ::openat(folder, name.c_str(), flags, mode);
    }
    int mkdirAt(int folder, const std::string& name, mode_t mode) override {
        return ::mkdirat(folder, name.c_str(), mode);
    }
    int unlinkAt(int folder, const std::string& name, int flags) override {
        return ::unlinkat(folder, name.c_str(), flags);
    }
    int statAt(int folder, const std::string& name, struct ::stat& out, int flags) override {
        return ::fstatat(folder, name.c_str(), &out, flags);
    }
    int renameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) override {
        return ::renameat(fromFolder, from.c_str(), toFolder, to.c_str());
    }
    int renameExclusiveAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) override {
        return ::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE);
    }
    int setModifiedAt(int folder, const std::string& name, const struct ::timespec& modified) override {
        const struct ::timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, modified};
        return ::utimensat(folder, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    std::optional<std::vector<std::string>> listNamesAt(int folder) override {
        // The position belongs to the open descriptor and stays at the end after a listing.
        // Without this rewind a second listing of the same folder would come back empty.
        if (::lseek(folder, 0, SEEK_SET) < 0) return std::nullopt;
        std::vector<std::string> names;
        // The entries straight from the descriptor, a buffer at a time: a folder of a few
        // names takes three calls, where a directory stream on a descriptor of its own took seven.
        alignas(alignof(struct ::dirent64)) char buffer[16384];
        for (;;) {
            // Each call fills the buffer with whole records and returns their total bytes; 0 means
            // the end. An interruption keeps the names gathered so far and asks again, while
            // another error drops them, so a partial list is never returned.
            const ssize_t got = ::getdents64(folder, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return std::nullopt;
            if (got == 0) return names;
            for (size_t at = 0; at < static_cast<size_t>(got);) {
                const auto* entry = reinterpret_cast<const struct ::dirent64*>(buffer + at);
                // The name may take only what its record has left after the fixed fields. These
                // fill 19 bytes, so a 24-byte record leaves 5 for the name, its NUL and padding.
                const size_t room = entry->d_reclen - offsetof(struct ::dirent64, d_name);
                const std::string_view name(entry->d_name, ::strnlen(entry->d_name, room));
                if (name != "." && name != "..") names.emplace_back(name);
                // Records differ in length, so the next one is found by this one's own d_reclen.
                at += entry->d_reclen;
            }
        }
    }
    int openBeneath(int folder, const std::string& relative, int flags) override {
        // Zeroed because openat2 rejects a nonzero mode when no file is to be created, and mode is
        // not set here.
        struct ::open_how how {};
        how.flags = static_cast<uint64_t>(flags);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        // Called by number with the struct's size, by which the kernel knows which fields the
        // caller has. syscall gives -1 with errno like the other calls.
        return static_cast<int>(::syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how));
    }
    int flock(int fd, int operation) override { return ::flock(fd, operation); }
};

}  // namespace

// False means only that stat failed: a link to nothing or a folder that may not be searched gives
// it as well as a missing entry.
bool exists(SystemCalls& calls, const std::filesystem::path& path) {
    struct ::stat status {};
    return calls.stat(path.string(), status) == 0;
}

// A write may take fewer bytes than offered: of 10 bytes, one that takes 4 leaves 6 for the next
// round. Empty input succeeds without a call. After a failure the bytes already written stay in
// the file.
bool writeAll(SystemCalls& calls, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t did = calls.write(fd, bytes.data(), bytes.size());
        if (did < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno and makes no progress; stopping with EIO keeps the loop
        // from spinning and gives the caller a reason.
        if (did == 0) errno = EIO;
        if (did <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(did));
    }
    return true;
}

std::shared_ptr<SystemCalls> liveSystemCalls() {
    // Made once, on first use, and shared by all callers; LiveCalls has no fields, so sharing it
    // needs no lock.
    static const auto live = std::make_shared<LiveCalls>();
    return live;
}

}  // namespace orrery
