#include "platform/photos/FolderFile.h"

#include "LarkspurKit/FolderWalk.h"

#include <fcntl.h>
#include <unistd.h>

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
    auto place = larkspur::FolderWalk::placeOf(larkspur::liveFileCalls(), folder, relative);
    if (!place) return std::unexpected(refusal(place.error()));
    // The file keeps the folder that holds it, to see later whether its name still names it.
    Descriptor parent(place->owned ? place->folder : ::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!parent) return std::unexpected(refusal(errno));
    std::string name = std::move(place->name);
    // What is no regular file is refused before it is opened (opening a device may do
    // something of its own), and again after, in case it was swapped in between.
    struct stat status {};
    if (::fstatat(parent.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::unexpected(refusal(errno));
    if (S_ISLNK(status.st_mode)) return std::unexpected(Refusal{.kind = Refusal::Kind::link});
    if (!S_ISREG(status.st_mode)) return std::unexpected(Refusal{.kind = Refusal::Kind::notRegular});
    Descriptor file(::openat(parent.get(), name.c_str(), fileFlags));
    if (!file) return std::unexpected(refusal(errno));
    if (::fstat(file.get(), &status) != 0) return std::unexpected(refusal(errno));
    if (!S_ISREG(status.st_mode)) return std::unexpected(Refusal{.kind = Refusal::Kind::notRegular});
    return FolderFile(std::move(parent), std::move(name), std::move(file), status);
}

FolderFile::FolderFile(Descriptor parent, std::string name, Descriptor file, const struct stat& status)
    : parent_(std::move(parent)), name_(std::move(name)), file_(std::move(file)), status_(status) {}

bool FolderFile::unchanged() const {
    struct stat now {};
    if (::fstat(file_.get(), &now) != 0 || !sameFile(status_, now)) return false;
    struct stat there {};
    return ::fstatat(parent_.get(), name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(status_, there);
}

}  // namespace platform::photos
