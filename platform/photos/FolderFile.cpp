#include "platform/photos/FolderFile.h"

#include "LarkspurKit/FolderWalk.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform::photos {

namespace {

// Never blocks on opening: a FIFO without a writer would wait for one for good.
constexpr int fileFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

FolderFile::Refusal refusal(int error) {
    using Kind = FolderFile::Refusal::Kind;
    switch (error) {
        case ENOENT: return {.kind = Kind::missing};
        case ELOOP: return {.kind = Kind::link};
        case ENOTDIR: return {.kind = Kind::notRegular};
        default: return {.kind = Kind::failed, .error = error};
    }
}

// Opens `relative` below `folder` in one call that follows no link on the way, the last
// name's included, and never leaves the folder. -1 with errno; ENOSYS where the system has no
// such call (or a filter of system calls refuses it: EPERM), remembered so that it is not
// asked again.
int openBeneath(int folder, const std::string& relative) {
    static std::atomic<bool> missing = false;
    if (missing.load(std::memory_order_relaxed)) {
        errno = ENOSYS;
        return -1;
    }
    struct open_how how {};
    how.flags = static_cast<uint64_t>(fileFlags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    int fd = -1;
    // EAGAIN: a rename elsewhere raced the resolution; it is safe to ask again.
    for (int tries = 0; tries < 8; ++tries) {
        fd = static_cast<int>(::syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how));
        if (fd >= 0 || errno != EAGAIN) break;
    }
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
        missing.store(true, std::memory_order_relaxed);
        errno = ENOSYS;
    }
    return fd;
}

// The change time too: a rewrite in place of the same size can set the modification time
// back to what it was, but the system moves the change time on for every write and no call
// sets it back.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

FolderFile::Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FolderFile::Descriptor& FolderFile::Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

int FolderFile::Descriptor::release() { return std::exchange(fd_, -1); }

std::string FolderFile::Refusal::text() const {
    switch (kind) {
        case Kind::missing: return "it does not exist";
        case Kind::link: return "it is a link, or lies in a folder that is one";
        case Kind::notRegular: return "it is not a regular file, or lies in something that is no folder";
        case Kind::failed: break;
    }
    return std::strerror(error);
}

std::expected<FolderFile::Descriptor, FolderFile::Refusal> FolderFile::openFolder(const std::string& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY | O_NONBLOCK));
    if (!fd) return std::unexpected(refusal(errno));
    return fd;
}

std::expected<FolderFile, FolderFile::Refusal> FolderFile::open(int folder, std::string_view relative) {
    const auto names = larkspur::FolderWalk::namesOf(relative);
    if (!names) return std::unexpected(refusal(EINVAL));
    std::string path;
    for (const std::string& name : *names) path += (path.empty() ? "" : "/") + name;

    Descriptor ownParent;
    int parent = folder;
    std::string name = std::move(path);
    Descriptor file(openBeneath(folder, name));
    // Without the one call, the walk; and after a link met on the way, the walk once more to
    // tell a link in the last name from a folder on the way that is one (refused as no folder).
    if (!file && (errno == ENOSYS || errno == ELOOP)) {
        auto place = larkspur::FolderWalk::placeOf(larkspur::liveFileCalls(), folder, name);
        if (!place) return std::unexpected(refusal(place.error()));
        // The file keeps the folder the walk opened, to see later whether its name still names it.
        if (place->owned) ownParent = Descriptor(place->folder);
        parent = place->folder;
        name = std::move(place->name);
        file = Descriptor(::openat(parent, name.c_str(), fileFlags));
    }
    if (!file) return std::unexpected(refusal(errno));
    // Opening does not wait (no writer is waited for) and follows no link; what it found is
    // handed out only when it is a regular file.
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return std::unexpected(refusal(errno));
    if (!S_ISREG(status.st_mode)) return std::unexpected(Refusal{.kind = Refusal::Kind::notRegular});
    return FolderFile(std::move(ownParent), parent, std::move(name), std::move(file), status);
}

FolderFile::FolderFile(Descriptor ownParent, int parent, std::string name, Descriptor file, const struct stat& status)
    : ownParent_(std::move(ownParent)), parent_(parent), name_(std::move(name)), file_(std::move(file)), status_(status) {}

// The status of the file's name says both: while the name still names the open file, its
// status is that file's own, so a change in place shows as well as a replacement does.
bool FolderFile::unchanged() const {
    struct stat there {};
    return ::fstatat(parent_, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(status_, there);
}

}  // namespace platform::photos
