/*
 * Wraps another SystemCalls so that a test can watch and disturb the file calls made through it.
 * An override first passes its call and the path it concerns to enter, which logs it and asks the
 * hook and then the armed faults for an error number; only on 0 can the call reach inner_, and
 * some results are then altered on the way back. Calls on a descriptor find their path in
 * openPaths_, which the opening calls fill and close clears. Settings, log and paths are shared
 * under lock_, which is let go before the hook or inner_ runs.
 */
#include "testing/FaultyCalls.h"

#include <algorithm>
#include <array>

#include <fcntl.h>

namespace orrery {

namespace {
// Indexed by the value of Call, so the order must be that of the enum. The assertion below
// compares only sizes and would not notice two names swapped.
constexpr std::array<std::string_view, 35> names = {
    "open", "close", "read", "write", "fsync", "syncfs", "fadvise", "syncRange", "stat", "lstat", "fstat",
    "statvfs", "statfs", "mkdir", "rmdir", "unlink", "rename", "renameExclusive", "setModified", "listNames",
    "dup2", "mountInfo", "fcntl", "pathconf", "link", "openAt", "mkdirAt", "unlinkAt", "statAt", "renameAt",
    "renameExclusiveAt", "setModifiedAt", "listNamesAt", "flock", "openBeneath"};
static_assert(names.size() == static_cast<size_t>(Call::openBeneath) + 1, "a name for every call");
}  // namespace

std::string_view callName(Call call) { return names[static_cast<size_t>(call)]; }

std::optional<Call> callNamed(std::string_view name) {
    const auto found = std::ranges::find(names, name);
    if (found == names.end()) return std::nullopt;
    // The distance from the start is the enum value: "read" is found at 2, which is Call::read.
    return static_cast<Call>(found - names.begin());
}

FaultyCalls::FaultyCalls(std::shared_ptr<SystemCalls> inner) : inner_(std::move(inner)) {}

void FaultyCalls::add(Fault fault) {
    std::scoped_lock guard(lock_);
    // The new entry starts with seen at 0, so only calls made from now on count towards nth, even
    // if the log already holds matching ones.
    faults_.push_back({.fault = std::move(fault)});
}

void FaultyCalls::limitTransfers(size_t maxBytes) {
    std::scoped_lock guard(lock_);
    limit_ = maxBytes;
}

void FaultyCalls::setMountInfo(std::string text) {
    std::scoped_lock guard(lock_);
    mountInfo_ = std::move(text);
}

void FaultyCalls::addVolumeFlags(unsigned long flags) {
    std::scoped_lock guard(lock_);
    volumeFlags_ |= flags;
}

void FaultyCalls::setVolumeMagic(unsigned long magic) {
    std::scoped_lock guard(lock_);
    magic_ = magic;
}

void FaultyCalls::freezeTimes(const struct ::timespec& time) {
    std::scoped_lock guard(lock_);
    frozen_ = time;
}

int FaultyCalls::shown(int result, struct ::stat& out) {
    std::scoped_lock guard(lock_);
    // Only a successful result is altered; after a failure out stays as inner_ left it.
    if (result == 0 && frozen_) out.st_atim = out.st_mtim = out.st_ctim = *frozen_;
    return result;
}

void FaultyCalls::setHook(Hook hook) {
    std::scoped_lock guard(lock_);
    // An empty function is stored as a null pointer, which enter skips; calling an empty
    // std::function would throw.
    hook_ = hook ? std::make_shared<const Hook>(std::move(hook)) : nullptr;
}

std::vector<LoggedCall> FaultyCalls::log() const {
    std::scoped_lock guard(lock_);
    return log_;
}

int FaultyCalls::count(Call call, std::string_view path) const {
    std::scoped_lock guard(lock_);
    // An empty path is found in every string, so the default counts each call of the kind. Calls
    // that were made to fail count too, as enter logs before it decides.
    return static_cast<int>(std::ranges::count_if(log_, [&](const LoggedCall& logged) {
        return logged.call == call && logged.path.find(path) != std::string::npos;
    }));
}

// The lock is taken twice, with the hook run in between, because std::mutex is not recursive: a
// hook that calls count() or log() would otherwise deadlock. An error from the hook returns before
// the faults are looked at, so such a call does not add to their seen counts.
int FaultyCalls::enter(Call call, const std::string& path) {
    std::shared_ptr<const Hook> hook;
    {
        std::scoped_lock guard(lock_);
        log_.push_back({call, path});
        // The copied pointer keeps the hook alive while it runs, even if setHook replaces it
        // meanwhile.
        hook = hook_;
    }
    if (hook) {
        if (const int error = (*hook)(call, path)) return error;
    }
    std::scoped_lock guard(lock_);
    for (Armed& armed : faults_) {
        // A fault with an empty path matches every path. A descriptor with no known path gives an
        // empty string, which only such a fault matches.
        if (armed.fault.call != call || path.find(armed.fault.path) == std::string::npos) continue;
        ++armed.seen;
        const bool from = armed.seen >= armed.fault.nth;
        // With nth 2 and times 2 the first match passes (1 < 2), the second and third fail (2 and
        // 3 are below 4) and the fourth passes again.
        const bool within = armed.fault.times == 0 || armed.seen < armed.fault.nth + armed.fault.times;
        // The earliest added fault that applies decides, and the faults after it do not count this
        // call.
        if (from && within) return armed.fault.error;
    }
    return 0;
}

// Takes lock_ itself, so it must not be called while the lock is held. An unknown descriptor gives
// an empty string.
std::string FaultyCalls::pathOf(int fd) const {
    std::scoped_lock guard(lock_);
    const auto found = openPaths_.find(fd);
    return found == openPaths_.end() ? std::string() : found->second;
}

std::string FaultyCalls::pathAt(int folder, const std::string& name) const {
    // AT_FDCWD is no open descriptor but stands for the working directory, so the name is kept as
    // given.
    if (folder == AT_FDCWD) return name;
    const std::string base = pathOf(folder);
    // A folder opened as "/drive" and the name "a.jpg" give "/drive/a.jpg"; the root "/" gives
    // "/a.jpg" without a doubled slash.
    return base.ends_with('/') ? base + name : base + "/" + name;
}

void FaultyCalls::opened(int fd, std::string path) {
    // A failed open has no descriptor to remember.
    if (fd < 0) return;
    std::scoped_lock guard(lock_);
    openPaths_[fd] = std::move(path);
}

// Makes the enclosing method return -1 with errno set, as a failed system call does, without
// reaching inner_. The path argument is evaluated before enter takes lock_, so pathOf may be
// called in it.
#define ORRERY_FAIL_IF(call, path)              \
    if (const int error = enter(call, path)) {  \
        errno = error;                          \
        return -1;                              \
    }

int FaultyCalls::open(const std::string& path, int flags, mode_t mode) {
    ORRERY_FAIL_IF(Call::open, path);
    const int fd = inner_->open(path, flags, mode);
    opened(fd, path);
    return fd;
}

int FaultyCalls::close(int fd) {
    // Fetched first because the entry is erased before enter needs the path for the log and the
    // faults.
    const std::string path = pathOf(fd);
    {
        // Erased before inner_ closes the descriptor: once closed, the number may be handed to an
        // open in another thread, whose fresh entry a later erase would remove.
        std::scoped_lock guard(lock_);
        openPaths_.erase(fd);
    }
    ORRERY_FAIL_IF(Call::close, path);
    return inner_->close(fd);
}

ssize_t FaultyCalls::read(int fd, void* buffer, size_t count) {
    ORRERY_FAIL_IF(Call::read, pathOf(fd));
    // The limit is copied out so that the lock is not held during a read that may block.
    size_t limit = 0;
    {
        std::scoped_lock guard(lock_);
        limit = limit_;
    }
    // With a limit of 3, a read of 10 bytes asks inner_ for 3, and the caller sees a short read.
    return inner_->read(fd, buffer, limit == 0 ? count : std::min(count, limit));
}

ssize_t FaultyCalls::write(int fd, const void* buffer, size_t count) {
    ORRERY_FAIL_IF(Call::write, pathOf(fd));
    size_t limit = 0;
    {
        std::scoped_lock guard(lock_);
        limit = limit_;
    }
    // Only the leading bytes up to the limit are offered, so the caller has to write the rest in
    // further calls.
    return inner_->write(fd, buffer, limit == 0 ? count : std::min(count, limit));
}

int FaultyCalls::fsync(int fd) {
    ORRERY_FAIL_IF(Call::fsync, pathOf(fd));
    return inner_->fsync(fd);
}

int FaultyCalls::syncfs(int fd) {
    ORRERY_FAIL_IF(Call::syncfs, pathOf(fd));
    return inner_->syncfs(fd);
}

int FaultyCalls::fadvise(int fd, off_t offset, off_t length, int advice) {
    // Unlike the other calls, this one returns the error number itself and leaves errno alone, as
    // posix_fadvise does.
    if (const int error = enter(Call::fadvise, pathOf(fd))) return error;
    return inner_->fadvise(fd, offset, length, advice);
}

int FaultyCalls::syncRange(int fd, off_t offset, off_t length, unsigned int flags) {
    ORRERY_FAIL_IF(Call::syncRange, pathOf(fd));
    return inner_->syncRange(fd, offset, length, flags);
}

int FaultyCalls::stat(const std::string& path, struct ::stat& out) {
    ORRERY_FAIL_IF(Call::stat, path);
    return shown(inner_->stat(path, out), out);
}

int FaultyCalls::lstat(const std::string& path, struct ::stat& out) {
    ORRERY_FAIL_IF(Call::lstat, path);
    return shown(inner_->lstat(path, out), out);
}

int FaultyCalls::fstat(int fd, struct ::stat& out) {
    ORRERY_FAIL_IF(Call::fstat, pathOf(fd));
    return shown(inner_->fstat(fd, out), out);
}

int FaultyCalls::statvfs(const std::string& path, struct ::statvfs& out) {
    ORRERY_FAIL_IF(Call::statvfs, path);
    const int result = inner_->statvfs(path, out);
    if (result == 0) {
        std::scoped_lock guard(lock_);
        out.f_flag |= volumeFlags_;
    }
    return result;
}

int FaultyCalls::statfs(const std::string& path, struct ::statfs& out) {
    ORRERY_FAIL_IF(Call::statfs, path);
    const int result = inner_->statfs(path, out);
    if (result == 0) {
        std::scoped_lock guard(lock_);
        // The flags are joined as unsigned long and cast back because the field's own type may be
        // signed.
        out.f_flags = static_cast<decltype(out.f_flags)>(static_cast<unsigned long>(out.f_flags) | volumeFlags_);
        if (magic_) out.f_type = static_cast<decltype(out.f_type)>(*magic_);
    }
    return result;
}

int FaultyCalls::mkdir(const std::string& path, mode_t mode) {
    ORRERY_FAIL_IF(Call::mkdir, path);
    return inner_->mkdir(path, mode);
}

int FaultyCalls::rmdir(const std::string& path) {
    ORRERY_FAIL_IF(Call::rmdir, path);
    return inner_->rmdir(path);
}

int FaultyCalls::unlink(const std::string& path) {
    ORRERY_FAIL_IF(Call::unlink, path);
    return inner_->unlink(path);
}

int FaultyCalls::rename(const std::string& from, const std::string& to) {
    // A rename is logged and matched by its target; a fault that names only the source does not
    // fire.
    ORRERY_FAIL_IF(Call::rename, to);
    return inner_->rename(from, to);
}

int FaultyCalls::renameExclusive(const std::string& from, const std::string& to) {
    ORRERY_FAIL_IF(Call::renameExclusive, to);
    return inner_->renameExclusive(from, to);
}

int FaultyCalls::setModified(const std::string& path, const struct ::timespec& modified) {
    ORRERY_FAIL_IF(Call::setModified, path);
    return inner_->setModified(path, modified);
}

std::optional<std::vector<std::string>> FaultyCalls::listNames(const std::string& folder) {
    // The macro's -1 does not fit an optional, so the failure is spelled out here.
    if (const int error = enter(Call::listNames, folder)) {
        errno = error;
        return std::nullopt;
    }
    return inner_->listNames(folder);
}

int FaultyCalls::dup2(int from, int to) {
    // Goes by the path of the descriptor to be replaced, not of the one copied.
    ORRERY_FAIL_IF(Call::dup2, pathOf(to));
    return inner_->dup2(from, to);
}

std::optional<std::string> FaultyCalls::mountInfo() {
    if (const int error = enter(Call::mountInfo, "/proc/self/mountinfo")) {
        errno = error;
        return std::nullopt;
    }
    {
        std::scoped_lock guard(lock_);
        // Looked at after enter, so a fault on this call still fails it when a text is set.
        if (mountInfo_) return mountInfo_;
    }
    return inner_->mountInfo();
}

int FaultyCalls::fcntl(int fd, int command, int argument) {
    ORRERY_FAIL_IF(Call::fcntl, pathOf(fd));
    return inner_->fcntl(fd, command, argument);
}

long FaultyCalls::pathconf(const std::string& path, int name) {
    ORRERY_FAIL_IF(Call::pathconf, path);
    return inner_->pathconf(path, name);
}

int FaultyCalls::link(const std::string& from, const std::string& to) {
    ORRERY_FAIL_IF(Call::link, to);
    return inner_->link(from, to);
}

int FaultyCalls::openAt(int folder, const std::string& name, int flags, mode_t mode) {
    // Joined once, as the same path serves the log, the faults and, when the open succeeds,
    // openPaths_.
    std::string path = pathAt(folder, name);
    ORRERY_FAIL_IF(Call::openAt, path);
    const int fd = inner_->openAt(folder, name, flags, mode);
    opened(fd, std::move(path));
    return fd;
}

int FaultyCalls::mkdirAt(int folder, const std::string& name, mode_t mode) {
    ORRERY_FAIL_IF(Call::mkdirAt, pathAt(folder, name));
    return inner_->mkdirAt(folder, name, mode);
}

int FaultyCalls::unlinkAt(int folder, const std::string& name, int flags) {
    ORRERY_FAIL_IF(Call::unlinkAt, pathAt(folder, name));
    return inner_->unlinkAt(folder, name, flags);
}

int FaultyCalls::statAt(int folder, const std::string& name, struct ::stat& out, int flags) {
    ORRERY_FAIL_IF(Call::statAt, pathAt(folder, name));
    return shown(inner_->statAt(folder, name, out, flags), out);
}

int FaultyCalls::renameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
    // As in rename, the target decides, here joined from its own folder descriptor.
    ORRERY_FAIL_IF(Call::renameAt, pathAt(toFolder, to));
    return inner_->renameAt(fromFolder, from, toFolder, to);
}

int FaultyCalls::renameExclusiveAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
    ORRERY_FAIL_IF(Call::renameExclusiveAt, pathAt(toFolder, to));
    return inner_->renameExclusiveAt(fromFolder, from, toFolder, to);
}

int FaultyCalls::setModifiedAt(int folder, const std::string& name, const struct ::timespec& modified) {
    ORRERY_FAIL_IF(Call::setModifiedAt, pathAt(folder, name));
    return inner_->setModifiedAt(folder, name, modified);
}

std::optional<std::vector<std::string>> FaultyCalls::listNamesAt(int folder) {
    if (const int error = enter(Call::listNamesAt, pathOf(folder))) {
        errno = error;
        return std::nullopt;
    }
    return inner_->listNamesAt(folder);
}

int FaultyCalls::flock(int fd, int operation) {
    ORRERY_FAIL_IF(Call::flock, pathOf(fd));
    return inner_->flock(fd, operation);
}

int FaultyCalls::openBeneath(int folder, const std::string& relative, int flags) {
    std::string path = pathAt(folder, relative);
    ORRERY_FAIL_IF(Call::openBeneath, path);
    const int fd = inner_->openBeneath(folder, relative, flags);
    opened(fd, std::move(path));
    return fd;
}

#undef ORRERY_FAIL_IF

}  // namespace orrery
