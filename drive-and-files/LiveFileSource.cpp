#include "drive-and-files/LiveFileSource.h"

#include "LarkspurKit/Unicode.h"
#include "OrreryCore/model/Failures.h"
#include "OrreryCore/model/FileError.h"
#include "LarkspurKit/FolderWalk.h"
#include "OrreryCore/files/SourceNames.h"
#include "drive-and-files/SourceFolders.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

namespace orrery {

namespace {

using platform::cloud::DownloadStatus;
using platform::cloud::ItemState;

// Never follows a final link and never blocks: a FIFO put in place of a listed file would
// otherwise hang the open before any stop is looked at.
constexpr int readFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

std::string resolvedRoot(const std::string& root) {
    if (root.empty()) return {};
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(root, error);
    if (error) path = std::filesystem::path(root).lexically_normal();
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

[[noreturn]] void fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

LiveFileSource::LiveFileSource(std::string name, const std::string& root, Options options)
    : name_(std::move(name)),
      given_(root),
      calls_(options.calls ? std::move(options.calls) : liveSystemCalls()),
      cloud_(options.cloud ? std::move(options.cloud) : platform::cloud::noCloud()),
      clock_(options.clock != nullptr ? *options.clock : larkspur::Clock::system()) {}

LiveFileSource::LiveFileSource(std::string name, const std::string& root)
    : LiveFileSource(std::move(name), root, Options{}) {}

const std::string& LiveFileSource::root() const {
    std::call_once(resolveOnce_, [this] { root_ = resolvedRoot(given_); });
    return root_;
}

bool LiveFileSource::isLocal(const ItemState& state) {
    return !state.isCloudItem || state.status == DownloadStatus::current ||
           state.status == DownloadStatus::downloaded;
}

SourceListing LiveFileSource::list(std::stop_token stop) {
    if (root().empty()) fail(ENOENT, name_);
    std::optional<std::vector<std::string>> names = calls_->listNames(root());
    if (!names) fail(errno, root());
    return SourceFolders::walk(root(), std::move(*names), *calls_, *cloud_, stop);
}

bool LiveFileSource::isLocal(const std::string& item) {
    const std::expected<SourceFolders::Found, int> found = SourceFolders::find(root(), item, *calls_);
    if (!found) return true;
    const std::optional<ItemState> state = cloud_->state(found->path);
    return !state || isLocal(*state);
}

bool LiveFileSource::canRead() { return !root().empty() && calls_->listNames(root()).has_value(); }

void LiveFileSource::download(const std::string& item, std::stop_token stop) {
    const std::string path = foundOrThrow(item).path;
    cloud_->startDownload(path);
    for (int waits = 0;; ++waits) {
        if (isCurrent(path)) return;
        if (!clock_.sleepFor(downloadWait, stop)) throw Cancelled();
        if (waits == downloadWaits - 1) throw FileError::readUnknown();
    }
}

void LiveFileSource::evict(const std::string& item) { cloud_->evict(foundOrThrow(item).path); }

Date LiveFileSource::read(const SourceFile& file, const Chunk& chunk, std::stop_token stop) {
    struct ::stat opened {};
    const int fd = openRegular(file.path, opened);
    struct Closer {
        LiveFileSource& source;
        int fd;
        ~Closer() { source.closeQuietly(fd); }
    } closer{*this, fd};

    // No more than the size found at the open: a file that another process goes on writing
    // (a download, a log) would otherwise be read for as long as it grows. Sized for that
    // size, so that a small file takes a small buffer.
    const auto size = static_cast<uint64_t>(std::max<off_t>(opened.st_size, 0));
    const auto buffer = std::make_unique_for_overwrite<std::byte[]>(std::min<uint64_t>(chunkSize, size + 1));
    uint64_t done = 0;
    while (done < size) {
        if (stop.stop_requested()) throw Cancelled();
        const ssize_t got = calls_->read(fd, buffer.get(), std::min<uint64_t>(chunkSize, size - done));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(errno, file.path);
        }
        if (got == 0) break;
        done += static_cast<uint64_t>(got);
        chunk(ByteView(buffer.get(), static_cast<size_t>(got)));
    }

    // The file as it is now: a new modification date tells the caller it changed while it was
    // read; a change that left the date as it was (grown or cut within one tick of a coarse
    // clock, or rewritten with its date put back) fails the read, so that the bytes are not
    // kept for the file's.
    struct ::stat after {};
    if (calls_->fstat(fd, after) != 0) return file.modified;
    const Date date = SourceFolders::dateOf(after);
    if (date != SourceFolders::dateOf(opened)) return date;
    if (done != size || after.st_size != opened.st_size || after.st_ctim.tv_sec != opened.st_ctim.tv_sec ||
        after.st_ctim.tv_nsec != opened.st_ctim.tv_nsec)
        fail(EAGAIN, file.path + ": changed while it was read");
    return date;
}

SourceFolders::Found LiveFileSource::foundOrThrow(const std::string& relative) {
    std::expected<SourceFolders::Found, int> found = SourceFolders::find(root(), relative, *calls_);
    if (!found) fail(found.error(), relative);
    return std::move(*found);
}

bool LiveFileSource::isCurrent(const std::string& path) {
    const std::optional<ItemState> state = cloud_->state(path);
    return state && state->status == DownloadStatus::current;
}

int LiveFileSource::openRegular(const std::string& spelled, struct ::stat& status) {
    const std::string relative = SourceNames::bytesOf(spelled);
    if (root().empty()) fail(ENOENT, spelled);
    if (!SourceFolders::isRelative(relative)) fail(EINVAL, spelled);
    // Below the root and never through a link: a folder swapped for one after the listing
    // leads nowhere outside. The root itself is the folder the user's folder resolved to.
    const int folder = calls_->open(root(), larkspur::FolderWalk::folderFlags);
    if (folder < 0) fail(errno, spelled);
    int fd = calls_->openBeneath(folder, relative, readFlags);
    // A kernel without the call, or a filter of system calls that refuses it: one name at a
    // time from the root's descriptor, which refuses the same.
    if (fd < 0 && (errno == ENOSYS || errno == EPERM))
        fd = larkspur::FolderWalk::open(*calls_, folder, relative, readFlags);
    const int openError = errno;
    closeQuietly(folder);
    if (fd < 0) fail(openError, spelled);
    int error = 0;
    if (calls_->fstat(fd, status) != 0) error = errno;
    else if (!S_ISREG(status.st_mode)) error = EINVAL;
    else if (const int flags = calls_->fcntl(fd, F_GETFL, 0); flags < 0 || calls_->fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
        error = errno;
    if (error == 0) return fd;
    closeQuietly(fd);
    fail(error, error == EINVAL ? spelled + ": not a regular file" : spelled);
}

void LiveFileSource::closeQuietly(int fd) noexcept { calls_->close(fd); }

}  // namespace orrery
