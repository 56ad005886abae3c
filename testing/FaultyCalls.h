#pragma once
// A SystemCalls decorator for tests: it logs every call with the path it concerns, fails
// chosen calls with chosen error numbers (EINTR makes an interruption), caps the bytes a
// read or write moves (short transfers) and can stand in for the mount table.
#include "drive-and-files/SystemCalls.h"

#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>

namespace orrery {

enum class Call {
    open, close, read, write, fsync, syncfs, fadvise, syncRange, stat, lstat, fstat, statvfs, statfs, mkdir, rmdir,
    unlink, rename, renameExclusive, setModified, listNames, dup2, mountInfo, fcntl, pathconf, link,
    openAt, mkdirAt, unlinkAt, statAt, renameAt, renameExclusiveAt, setModifiedAt, listNamesAt, flock,
    openBeneath
};

std::string_view callName(Call call);
// The call of that name; none when no call has it.
std::optional<Call> callNamed(std::string_view name);

struct Fault {
    Call call = Call::open;
    int error = EIO;  // the error number the call fails with
    int nth = 1;      // the first matching call that fails, counted from 1
    int times = 1;    // how many matching calls fail from the nth on; 0: every one
    // Only calls whose path, or the path their descriptor was opened on, holds this text.
    std::string path;
};

struct LoggedCall {
    Call call;
    std::string path;
};

class FaultyCalls final : public SystemCalls {
public:
    explicit FaultyCalls(std::shared_ptr<SystemCalls> inner = liveSystemCalls());

    void add(Fault fault);
    // Every read and write moves at most this many bytes (0: no limit).
    void limitTransfers(size_t maxBytes);
    // Answers mountInfo() with this text in place of the system's mount table.
    void setMountInfo(std::string text);
    // Every statvfs() and statfs() that succeeds answers with these mount flags added (ST_RDONLY, ...).
    void addVolumeFlags(unsigned long flags);
    // Every statfs() that succeeds answers this file-system magic number.
    void setVolumeMagic(unsigned long magic);
    // Every stat, lstat and fstat that succeeds answers these times for the file's access,
    // modification and status change: a volume whose clock does not tick while a test runs.
    void freezeTimes(const struct ::timespec& time);
    // Asked at every call, after it is logged and before the faults, outside the lock:
    // answers the error number to fail the call with, or 0 to go on. Lets a test act at a
    // chosen call of any kind (count calls across kinds, end the process there).
    using Hook = std::function<int(Call call, const std::string& path)>;
    void setHook(Hook hook);

    std::vector<LoggedCall> log() const;
    // How many calls of this kind were made on paths holding `path`.
    int count(Call call, std::string_view path = {}) const;

    int open(const std::string& path, int flags, mode_t mode) override;
    int close(int fd) override;
    ssize_t read(int fd, void* buffer, size_t count) override;
    ssize_t write(int fd, const void* buffer, size_t count) override;
    int fsync(int fd) override;
    int syncfs(int fd) override;
    int fadvise(int fd, off_t offset, off_t length, int advice) override;
    int syncRange(int fd, off_t offset, off_t length, unsigned int flags) override;
    int stat(const std::string& path, struct ::stat& out) override;
    int lstat(const std::string& path, struct ::stat& out) override;
    int fstat(int fd, struct ::stat& out) override;
    int statvfs(const std::string& path, struct ::statvfs& out) override;
    int statfs(const std::string& path, struct ::statfs& out) override;
    int mkdir(const std::string& path, mode_t mode) override;
    int rmdir(const std::string& path) override;
    int unlink(const std::string& path) override;
    int rename(const std::string& from, const std::string& to) override;
    int renameExclusive(const std::string& from, const std::string& to) override;
    int setModified(const std::string& path, const struct ::timespec& modified) override;
    std::optional<std::vector<std::string>> listNames(const std::string& folder) override;
    int dup2(int from, int to) override;
    std::optional<std::string> mountInfo() override;
    int fcntl(int fd, int command, int argument) override;
    long pathconf(const std::string& path, int name) override;
    int link(const std::string& from, const std::string& to) override;
    // Calls on a name inside a folder descriptor are logged and matched with the folder's
    // path and the name joined.
    int openAt(int folder, const std::string& name, int flags, mode_t mode) override;
    int mkdirAt(int folder, const std::string& name, mode_t mode) override;
    int unlinkAt(int folder, const std::string& name, int flags) override;
    int statAt(int folder, const std::string& name, struct ::stat& out, int flags) override;
    int renameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) override;
    int renameExclusiveAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) override;
    int setModifiedAt(int folder, const std::string& name, const struct ::timespec& modified) override;
    std::optional<std::vector<std::string>> listNamesAt(int folder) override;
    int flock(int fd, int operation) override;
    int openBeneath(int folder, const std::string& relative, int flags) override;

private:
    struct Armed {
        Fault fault;
        int seen = 0;
    };
    // Logs the call; returns the error number to fail it with, or 0 to let it through.
    int enter(Call call, const std::string& path);
    std::string pathOf(int fd) const;
    // The path of `name` inside the folder open at `folder`.
    std::string pathAt(int folder, const std::string& name) const;
    void opened(int fd, std::string path);
    // The status as the test shows it: times frozen when asked.
    int shown(int result, struct ::stat& out);

    std::shared_ptr<SystemCalls> inner_;
    mutable std::mutex lock_;
    std::vector<Armed> faults_;               // guarded by lock_
    std::vector<LoggedCall> log_;             // guarded by lock_
    std::map<int, std::string> openPaths_;    // guarded by lock_
    size_t limit_ = 0;                        // guarded by lock_
    std::optional<std::string> mountInfo_;    // guarded by lock_
    unsigned long volumeFlags_ = 0;           // guarded by lock_
    std::optional<unsigned long> magic_;      // guarded by lock_
    std::optional<struct ::timespec> frozen_;  // guarded by lock_
    std::shared_ptr<const Hook> hook_;        // guarded by lock_
};

}  // namespace orrery
