#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/SettledStatus.h"

#include "LarkspurKit/Unicode.h"
#include "LarkspurKit/Uuid.h"
#include "OrreryCore/BackupFiles.h"
#include "OrreryCore/PathRules.h"
#include "drive-and-files/EjectApproval.h"
#include "LarkspurKit/FolderWalk.h"
#include "drive-and-files/MountTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace orrery {

namespace {

constexpr const char* partFolder = "Backup info/In progress";
constexpr size_t chunk = 1 << 20;  // reads of 1 MiB into one buffer per operation
// How much of a part read back early goes to the drive at a time: large enough that the
// drive writes in long runs, small enough that the read-back follows the writing closely.
// A whole number of pages, so that a window's last page is complete and never written again.
constexpr int64_t window = int64_t{8} << 20;

// Opened files never follow a final link and never block: a FIFO or a device node met on
// the drive would otherwise hang the open before any stop test is asked.
constexpr int readFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr int rootFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

Date parsedDate(int year, unsigned month, unsigned day) {
    const auto days = std::chrono::sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day));
    return Date::fromUnix(static_cast<double>(days.time_since_epoch().count()) * 86400.0);
}

// The dates a file system can hold, by the engine's name for it.
std::optional<std::pair<Date, Date>> datesOf(const std::string& name) {
    if (name == "exfat" || name == "msdos") return std::pair{parsedDate(1980, 1, 2), parsedDate(2107, 12, 30)};
    if (name == "hfs") return std::pair{parsedDate(1904, 1, 2), parsedDate(2040, 2, 5)};
    return std::nullopt;
}

struct ::timespec timeOf(Date date) {
    const double seconds = date.unixSeconds();
    const double whole = std::floor(seconds);
    return {.tv_sec = static_cast<time_t>(whole), .tv_nsec = static_cast<long>((seconds - whole) * 1e9)};
}

bool fullFlushUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTTY;
}

}  // namespace

DriveFailure driveFailure(int errorNumber) {
    switch (errorNumber) {
    case EIO:
    case ENXIO:
    case EBADF:
    case ENODEV:
    case ENOTCONN:
    case ESTALE:
    case ENOMEDIUM:
        return DriveFailure::gone();
    case ENOSPC:
    case EDQUOT:
        return DriveFailure::full();
    default:
        return DriveFailure::other(std::system_category().message(errorNumber));
    }
}

struct FileDriveWriter::Split {
    std::vector<std::string> folder;
    std::string name;
};

// A descriptor registered in `held`, unregistered and closed when it goes, with the full
// path it was opened at (for hooks, logs and remembered hashes; never to open anything).
class FileDriveWriter::Held {
public:
    Held(FileDriveWriter& writer, int fd, std::string path) : writer_(&writer), fd_(fd), path_(std::move(path)) {}
    ~Held() { release(); }
    Held(Held&& other) noexcept
        : writer_(other.writer_), fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}
    Held& operator=(Held&& other) noexcept {
        if (this != &other) {
            release();
            writer_ = other.writer_;
            fd_ = std::exchange(other.fd_, -1);
            path_ = std::move(other.path_);
        }
        return *this;
    }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

private:
    void release() noexcept {
        if (fd_ >= 0) writer_->closeHeld(std::exchange(fd_, -1));
    }

    FileDriveWriter* writer_;
    int fd_;
    std::string path_;
};

// A name inside a folder of the backup that is held open.
struct FileDriveWriter::Entry {
    Held folder;
    std::string name;

    std::string path() const { return joined(folder.path(), name); }
};

std::shared_ptr<FileDriveWriter> FileDriveWriter::open(const std::string& root, Options options) {
    auto writer = std::make_shared<FileDriveWriter>(Token{}, root, std::move(options));
    EjectApproval& approval = writer->approval_ != nullptr ? *writer->approval_ : EjectApproval::shared();
    approval.add(writer);
    return writer;
}

std::shared_ptr<FileDriveWriter> FileDriveWriter::open(const std::string& root) { return open(root, Options{}); }

FileDriveWriter::FileDriveWriter(Token, std::string root, Options options)
    : root_(withoutTrailingSlashes(std::move(root))),
      parts_(joined(root_, partFolder)),
      calls_(options.calls ? std::move(options.calls) : liveSystemCalls()),
      beforeReadBack_(std::move(options.beforeReadBack)),
      beforeReplace_(std::move(options.beforeReplace)),
      approval_(options.approval) {
    if (root_.empty() || root_.find('\0') != std::string::npos) throw DriveError(DriveFailure::gone());
    struct ::stat status {};
    struct ::statvfs volume {};
    if (calls_->stat(root_, status) != 0 || !S_ISDIR(status.st_mode) || calls_->statvfs(root_, volume) != 0)
        throw DriveError(DriveFailure::gone());
    device_ = status.st_dev;
    allocationUnit_ = static_cast<int64_t>(volume.f_frsize != 0 ? volume.f_frsize : volume.f_bsize);
    // No answer (a failure, or no limit at all) is taken as the common limit of Linux file
    // systems rather than as leave to make names of any length.
    const long longestName = calls_->pathconf(root_, _PC_NAME_MAX);
    nameLimit_ = longestName > 0 ? static_cast<int64_t>(longestName) : PathRules::nameBytes;
    if (const auto table = calls_->mountInfo()) {
        if (const auto entry = MountTable::holdingFolder(*table, device_, root_)) {
            dates_ = datesOf(MountTable::engineName(entry->type));
            fineTimes_ = MountTable::keepsFineTimes(entry->type);
            volumeKey_ = MountTable::volumeKey(entry->source);
        }
    }
    nullDescriptor();  // open before the first letting go can need it
}

FileDriveWriter::~FileDriveWriter() { unlockFolder(); }

bool FileDriveWriter::ejectPressed() const {
    std::scoped_lock guard(heldLock_);
    return released_;
}

int64_t FileDriveWriter::fullSyncs() const {
    std::scoped_lock guard(heldLock_);
    return fullSyncs_;
}

void FileDriveWriter::setFullSyncCost(std::optional<std::chrono::duration<double>> cost) {
    std::scoped_lock guard(heldLock_);
    fullSyncCost_ = cost;
}

void FileDriveWriter::countFullSync() {
    std::optional<std::chrono::duration<double>> cost;
    {
        std::scoped_lock guard(heldLock_);
        cost = fullSyncCost_;
        ++fullSyncs_;
    }
    if (cost) std::this_thread::sleep_for(*cost);
}

void FileDriveWriter::letGo() {
    std::scoped_lock guard(heldLock_);
    if (released_) return;
    released_ = true;
    // The numbers stay valid for their owners, who still close them, but no further byte
    // reaches the drive and the volume can unmount.
    if (const int null = nullDescriptor(); null >= 0)
        for (int fd : held_) calls_->dup2(null, fd);
    removeUnfinished();
}

void FileDriveWriter::removeUnfinished() noexcept {
    if (unfinished_.empty()) return;
    const int root = calls_->open(root_, rootFlags);
    const int folder = root < 0 ? -1 : larkspur::FolderWalk::open(*calls_, root, partFolder, larkspur::FolderWalk::folderFlags);
    if (folder >= 0) {
        for (const std::string& path : unfinished_) calls_->unlinkAt(folder, path.substr(path.rfind('/') + 1), 0);
        calls_->close(folder);
    }
    if (root >= 0) calls_->close(root);
    unfinished_.clear();
}

// ---- The drive check, the failure rule, held descriptors ----

void FileDriveWriter::checkPresent() {
    if (ejectPressed()) throw DriveError(DriveFailure::gone());
    struct ::stat status {};
    if (calls_->stat(root_, status) != 0 || status.st_dev != device_) throw DriveError(DriveFailure::gone());
}

void FileDriveWriter::fail(int errorNumber) {
    checkPresent();
    throw DriveError(driveFailure(errorNumber));
}

bool FileDriveWriter::hold(int fd) {
    std::scoped_lock guard(heldLock_);
    if (released_) return false;
    held_.insert(fd);
    return true;
}

void FileDriveWriter::closeHeld(int fd) noexcept {
    {
        std::scoped_lock guard(heldLock_);
        held_.erase(fd);
    }
    calls_->close(fd);
}

std::optional<FileDriveWriter::Held> FileDriveWriter::keep(int fd, std::string path) {
    if (fd < 0) return std::nullopt;
    if (!hold(fd)) {
        calls_->close(fd);
        errno = ENODEV;
        return std::nullopt;
    }
    return std::optional<Held>(std::in_place, *this, fd, std::move(path));
}

std::optional<FileDriveWriter::Held> FileDriveWriter::openHeld(int folder, const std::string& name, std::string path,
                                                               int flags, mode_t mode) {
    return keep(calls_->openAt(folder, name, flags, mode), std::move(path));
}

std::optional<FileDriveWriter::Held> FileDriveWriter::openToRead(int folder, const std::string& name,
                                                                 std::string path) {
    // Reading the backup leaves its access times alone: where the volume stamps them, a run
    // that only reads a file, as a run with nothing changed reads the record files, would
    // otherwise write to the drive. The system allows it to the file's owner alone; a file
    // of another user is opened as usual.
    const int fd = calls_->openAt(folder, name, readFlags | O_NOATIME, 0);
    if (fd >= 0 || errno != EPERM) return keep(fd, std::move(path));
    return openHeld(folder, name, std::move(path), readFlags);
}

FileDriveWriter::Held FileDriveWriter::openFile(const Entry& file) {
    auto held = openToRead(file.folder.fd(), file.name, file.path());
    if (!held) fail(errno);
    return std::move(*held);
}

// ---- Paths ----

FileDriveWriter::Split FileDriveWriter::splitFile(const std::string& path) const {
    Split split{.folder = splitFolder(path)};
    // The final name must name an entry inside its folder.
    if (split.folder.empty() || path.ends_with('/')) throw DriveError(DriveFailure::other("not a path in the backup: " + path));
    split.name = std::move(split.folder.back());
    split.folder.pop_back();
    return split;
}

std::vector<std::string> FileDriveWriter::splitFolder(const std::string& path) const {
    const auto refused = [&] { return DriveError(DriveFailure::other("not a path in the backup: " + path)); };
    if (path.find('\0') != std::string::npos) throw refused();
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t end = std::min(path.find('/', at), path.size());
        std::string piece = path.substr(at, end - at);
        if (piece == "." || piece == "..") throw refused();
        if (!piece.empty()) pieces.push_back(std::move(piece));
        at = end + 1;
    }
    return pieces;
}

void FileDriveWriter::refuseOverlong(const std::string& path) const {
    // PATH_MAX counts the terminating NUL.
    if (root_.size() + 1 + path.size() >= PATH_MAX)
        throw DriveError(DriveFailure::other("path too long for the drive: " + path));
}

FileDriveWriter::Held FileDriveWriter::resolve(const std::vector<std::string>& pieces, bool create) {
    // The backup folder as the user named it; below it, never through a link.
    auto current = keep(calls_->open(root_, rootFlags), root_);
    if (!current) fail(errno);
    // An existing folder in one call, which refuses what the walk below refuses: a link
    // anywhere on the way and a path out of the backup. On any failure the walk goes
    // again name by name, to tell where and why as it always has.
    if (!create && pieces.size() > 1 && !noBeneath_.load(std::memory_order_relaxed)) {
        std::string relative = pieces.front();
        for (size_t i = 1; i < pieces.size(); ++i) (relative += '/') += pieces[i];
        const int fd = calls_->openBeneath(current->fd(), relative, larkspur::FolderWalk::folderFlags);
        // A kernel without the call, or a filter of system calls that refuses it outright:
        // the walk alone from now on.
        if (fd < 0 && (errno == ENOSYS || errno == EPERM)) noBeneath_.store(true, std::memory_order_relaxed);
        if (auto held = keep(fd, joined(current->path(), relative))) return std::move(*held);
    }
    for (const std::string& piece : pieces) {
        std::string path = joined(current->path(), piece);
        auto next = keep(larkspur::FolderWalk::step(*calls_, current->fd(), piece, create), path);
        const int error = errno;  // before closing the folder above can touch it
        if (next) {
            current = std::move(next);
            continue;
        }
        if (larkspur::FolderWalk::isNotFolder(error)) {
            checkPresent();  // a writer let go holds /dev/null where its folders were
            throw DriveError(DriveFailure::other("not a folder of the backup: " + path));
        }
        // A folder whose path the system cannot take cannot be there either.
        if (error == ENOENT || (error == ENAMETOOLONG && !create)) {
            checkPresent();
            throw DriveError(DriveFailure::missing());
        }
        failIn(error, current->path());
    }
    return std::move(*current);
}

FileDriveWriter::Entry FileDriveWriter::existingFile(const std::string& path) {
    Split split = splitFile(path);
    Entry file{.folder = resolve(split.folder, false), .name = std::move(split.name)};
    struct ::stat status {};
    if (calls_->statAt(file.folder.fd(), file.name, status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(status.st_mode))
        throw DriveError(DriveFailure::missing());
    return file;
}

FileDriveWriter::Entry FileDriveWriter::partEntry(const std::string& partPath) {
    return {.folder = resolve(splitFolder(partFolder), false), .name = partPath.substr(partPath.rfind('/') + 1)};
}

Date FileDriveWriter::clamped(Date date) const {
    if (!dates_) return date;
    return std::min(std::max(date, dates_->first), dates_->second);
}

// ---- Reading back ----

// Hashes blocks on a worker thread, in the order they are handed over, while the caller
// reads the next one into another of its few buffers: the medium keeps reading while a
// block is hashed. Only the caller reads and asks to stop; the worker only hashes. After a
// finished hash it is ready for the next file, buffers and thread kept.
class FileDriveWriter::OverlappedHash {
public:
    OverlappedHash() {
        for (auto& block : blocks_) block = std::make_unique_for_overwrite<std::byte[]>(chunk);
        worker_ = std::thread([this] { work(); });
    }
    ~OverlappedHash() {
        {
            std::scoped_lock guard(lock_);
            closing_ = true;  // an unfinished hash is dropped: the worker stops after its block
        }
        changed_.notify_all();
        worker_.join();
    }
    OverlappedHash(const OverlappedHash&) = delete;
    OverlappedHash& operator=(const OverlappedHash&) = delete;

    // A buffer to read the next block into; waits while every buffer is still to be hashed.
    std::span<std::byte> next() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return queued_ < depth || failure_; });
        if (failure_) std::rethrow_exception(failure_);
        return {blocks_[(first_ + queued_) % depth].get(), chunk};
    }

    // Hands over the first `length` bytes of the buffer `next` gave.
    void add(size_t length) {
        {
            std::scoped_lock guard(lock_);
            lengths_[(first_ + queued_) % depth] = length;
            ++queued_;
        }
        changed_.notify_all();
    }

    // Waits until every block handed over is hashed and answers the digest.
    larkspur::Sha256::Digest finish() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return queued_ == 0 || failure_; });
        if (failure_) std::rethrow_exception(failure_);
        return sha_.finish();  // starts the hash over
    }

private:
    static constexpr size_t depth = 3;  // buffers of one chunk each

    void work() {
        std::unique_lock guard(lock_);
        for (;;) {
            changed_.wait(guard, [&] { return queued_ > 0 || closing_; });
            if (closing_) return;
            const std::span<const std::byte> block(blocks_[first_].get(), lengths_[first_]);
            guard.unlock();
            std::exception_ptr failed;
            try {
                sha_.update(block);
            } catch (...) {
                failed = std::current_exception();
            }
            guard.lock();
            if (failed) {
                failure_ = failed;
            } else {
                first_ = (first_ + 1) % depth;
                --queued_;
            }
            changed_.notify_all();
            if (failed) return;
        }
    }

    std::array<std::unique_ptr<std::byte[]>, depth> blocks_;
    larkspur::Sha256 sha_;  // used by the worker until finish() has seen every block hashed
    std::mutex lock_;
    std::condition_variable changed_;
    std::array<size_t, depth> lengths_{};  // guarded by lock_
    size_t first_ = 0;                     // the buffer hashed next; guarded by lock_
    size_t queued_ = 0;                    // buffers handed over and not yet hashed; guarded by lock_
    bool closing_ = false;                 // guarded by lock_
    std::exception_ptr failure_;           // guarded by lock_
    std::thread worker_;
};

// Reads a part back from the medium while its later bytes are still being written. Each
// whole window the part sends out is, once its write-back has finished and its pages are
// clean, dropped from the cache, read back and hashed here, on a thread of its own; after
// the part's full flush only what is left is dropped and read. A page written back and
// dropped can only come from the drive, and the full flush still comes before the seal
// answers, so the read-back proves what it proved when it all came after the flush. Any
// window that cannot be waited for is left to that last read.
class FileDriveWriter::EarlyReadBack {
public:
    EarlyReadBack(FileDriveWriter& writer, std::string path)
        : writer_(writer), path_(std::move(path)), worker_([this](const std::stop_token& stop) { work(stop); }) {}
    EarlyReadBack(const EarlyReadBack&) = delete;
    EarlyReadBack& operator=(const EarlyReadBack&) = delete;
    // Unfinished, it stops after its current read and is joined.
    ~EarlyReadBack() = default;

    // The write-back of the bytes up to `end` was started.
    void sentOut(int64_t end) {
        {
            std::scoped_lock guard(lock_);
            sent_ = end;
        }
        changed_.notify_all();
    }

    // After the part's full flush: reads the rest to the end of the file and answers the
    // hash of every byte read back; none when the part is no regular file. Fails as the
    // read-back failed.
    std::optional<std::string> finish() {
        {
            std::scoped_lock guard(lock_);
            flushed_ = true;
        }
        changed_.notify_all();
        worker_.join();
        if (failure_) std::rethrow_exception(failure_);
        return result_;
    }

private:
    void work(const std::stop_token& stop) {
        try {
            result_ = readBack(stop);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    std::optional<std::string> readBack(const std::stop_token& stop) {
        FileDriveWriter& writer = writer_;
        const Held held = writer.openFile(writer.partEntry(path_));
        const int fd = held.fd();
        struct ::stat status {};
        if (writer.calls_->fstat(fd, status) != 0) writer.fail(errno);
        if (!S_ISREG(status.st_mode)) return std::nullopt;
        if (writer.beforeReadBack_) writer.beforeReadBack_(path_);
        larkspur::Sha256 sha;
        std::vector<std::byte> buffer(chunk);
        int64_t done = 0;   // the bytes read back so far
        bool early = true;  // whether windows are still read before the flush
        for (;;) {
            int64_t sent = 0;
            {
                std::unique_lock guard(lock_);
                changed_.wait(guard, stop, [&] { return flushed_ || (early && sent_ > done); });
                if (stop.stop_requested()) throw Cancelled();
                if (flushed_) break;
                sent = sent_;
            }
            const int64_t end = std::min(sent, done + window);
            // Waits for the window's write-back: only clean pages leave the cache.
            constexpr unsigned int written =
                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
            if (writer.calls_->syncRange(fd, done, end - done, written) != 0) {
                early = false;
                continue;
            }
            writer.calls_->fadvise(fd, done, end - done, POSIX_FADV_DONTNEED);
            const int64_t got = read(fd, sha, buffer, end - done, stop);
            done += got;
            // A file shorter than what was written: the rest, if any, is read after the flush.
            if (done < end) early = false;
        }
        // Everything is flushed: what is left leaves the cache and comes from the medium.
        writer.calls_->fadvise(fd, done, 0, POSIX_FADV_DONTNEED);
        read(fd, sha, buffer, std::nullopt, stop);
        writer.checkPresent();
        return Sealed::hex(sha.finish());
    }

    // Reads and hashes `count` bytes, or every byte to the end of the file when none; answers
    // how many were read, fewer at the end of the file.
    int64_t read(int fd, larkspur::Sha256& sha, std::span<std::byte> buffer, std::optional<int64_t> count,
                 const std::stop_token& stop) {
        int64_t got = 0;
        while (!count || got < *count) {
            if (stop.stop_requested()) throw Cancelled();
            const size_t want = count ? static_cast<size_t>(std::min<int64_t>(*count - got, std::ssize(buffer)))
                                      : buffer.size();
            const std::optional<size_t> some = writer_.readSome(fd, buffer.first(want));
            if (!some) continue;
            if (*some == 0) break;
            sha.update(buffer.first(*some));
            got += static_cast<int64_t>(*some);
        }
        return got;
    }

    FileDriveWriter& writer_;
    const std::string path_;
    std::mutex lock_;
    std::condition_variable_any changed_;
    int64_t sent_ = 0;                  // guarded by lock_
    bool flushed_ = false;              // guarded by lock_
    std::optional<std::string> result_;  // the worker's until it is joined
    std::exception_ptr failure_;         // the worker's until it is joined
    std::jthread worker_;               // last: stopped and joined before anything it uses goes
};

std::optional<size_t> FileDriveWriter::readSome(int fd, std::span<std::byte> buffer) {
    const ssize_t got = calls_->read(fd, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EINTR) return std::nullopt;
    fail(errno);
}

std::string FileDriveWriter::hash(int fd, int64_t size, const std::function<bool()>& isCancelled, From from) {
    // The bytes were flushed: drop them from the cache so that they are read from the medium.
    if (from == From::medium) calls_->fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    larkspur::Sha256 sha;
    // Sized to the file and left as it comes: a whole chunk for a small photo would be a
    // fresh mapping of the allocator's, cleared page by page and handed back, per file.
    const size_t length = static_cast<size_t>(std::clamp<int64_t>(size + 1, 1, static_cast<int64_t>(chunk)));
    const auto storage = std::make_unique_for_overwrite<std::byte[]>(length);
    const std::span<std::byte> buffer(storage.get(), length);
    for (;;) {
        if (isCancelled && isCancelled()) throw Cancelled();
        const std::optional<size_t> got = readSome(fd, buffer);
        if (!got) continue;
        if (*got == 0) break;
        sha.update(std::span(buffer.data(), *got));
    }
    checkPresent();
    return Sealed::hex(sha.finish());
}

std::optional<std::string> FileDriveWriter::readBack(const Entry& file, const std::function<bool()>& isCancelled,
                                                     Reading reading, From from, struct ::stat* seen) {
    const Held held = openFile(file);
    const int fd = held.fd();
    struct ::stat status {};
    if (calls_->fstat(fd, status) != 0) fail(errno);
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    if (seen != nullptr) *seen = status;
    // A file of one block has nothing to overlap: a worker would only cost its start.
    if (reading == Reading::plain || status.st_size <= static_cast<off_t>(chunk))
        return hash(fd, status.st_size, isCancelled, from);
    return hashOverlapped(fd, isCancelled, from);
}

namespace {

// The same file with the same content as far as its status tells: any write, truncation,
// change of dates or of rights, or a new file under the name, moves one of these.
bool unchanged(const struct ::stat& before, const struct ::stat& now) {
    return now.st_dev == before.st_dev && now.st_ino == before.st_ino && now.st_size == before.st_size &&
           now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
           now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
}

// Times without a fraction of a second come from a volume that keeps whole seconds, even
// where its type could keep more (ext4 formatted with small inodes), or once in a few
// hundred stamps by chance: either way they cannot tell a change within the second.
bool fractional(const struct ::stat& status) { return status.st_mtim.tv_nsec != 0 || status.st_ctim.tv_nsec != 0; }

constexpr size_t hashesKept = 8;  // a record writer hashes a name and replaces it soon after

}  // namespace

void FileDriveWriter::remember(const std::string& file, const struct ::stat& status, const std::string& sha256) {
    std::scoped_lock guard(hashedLock_);
    std::erase_if(hashed_, [&](const Hashed& known) { return known.file == file; });
    if (hashed_.size() >= hashesKept) hashed_.erase(hashed_.begin());
    hashed_.push_back({.file = file, .status = status, .sha256 = sha256});
}

std::optional<FileDriveWriter::Hashed> FileDriveWriter::remembered(const std::string& file) {
    std::scoped_lock guard(hashedLock_);
    const auto it = std::ranges::find(hashed_, file, &Hashed::file);
    if (it == hashed_.end()) return std::nullopt;
    return *it;
}

void FileDriveWriter::forget(const std::string& file) {
    std::scoped_lock guard(hashedLock_);
    std::erase_if(hashed_, [&](const Hashed& known) { return known.file == file; });
}

bool FileDriveWriter::statusTells(const struct ::stat& before, const struct ::stat& now) const {
    return fineTimes_ && S_ISREG(now.st_mode) && unchanged(before, now) && fractional(now);
}

bool FileDriveWriter::stillHolds(const Entry& entry, const std::string& expected) {
    const std::string file = entry.path();
    const auto statusNow = [&](struct ::stat& now) {
        return calls_->statAt(entry.folder.fd(), entry.name, now, AT_SYMLINK_NOFOLLOW) == 0;
    };
    struct ::stat hashed {};
    struct ::stat now {};
    // Where every change moves the file's times by nanoseconds, a hash this writer took of
    // the file, which still has the status it had then, stands for its content: reading it
    // again would prove no more than the status check that closes the window before the
    // rename. Where times are coarse, a user's edit within the same tick keeps the status:
    // only the drive's bytes tell.
    const auto known = remembered(file);
    if (known && known->sha256 == expected && statusNow(now) && statusTells(known->status, now)) {
        hashed = known->status;
    } else {
        const auto held = openToRead(entry.folder.fd(), entry.name, file);
        if (!held) return false;
        if (calls_->fstat(held->fd(), hashed) != 0 || !S_ISREG(hashed.st_mode)) return false;
        // On a local volume with fine times the cache holds what the file holds; elsewhere
        // (a network volume's cache can lag the server) the bytes come from the drive.
        if (hash(held->fd(), hashed.st_size, {}, fineTimes_ ? From::anywhere : From::medium) != expected) return false;
    }
    if (beforeReplace_) beforeReplace_(file);
    // The same file, not changed since it was hashed.
    return statusNow(now) && unchanged(hashed, now);
}

// ---- DriveReader ----

std::vector<std::string> FileDriveWriter::listFiles() {
    checkPresent();
    std::vector<std::string> found;
    // Folders still to list, by relative path; errors below the backup folder are passed over.
    std::vector<std::string> pending{""};
    while (!pending.empty() && !ejectPressed()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        std::optional<Held> held;
        std::optional<std::vector<std::string>> names;
        try {
            held.emplace(resolve(splitFolder(folder), false));
            names = calls_->listNamesAt(held->fd());
        } catch (const DriveError&) {
            if (folder.empty()) throw;
        }
        if (!names) {
            if (folder.empty()) throw DriveError(DriveFailure::gone());
            continue;
        }
        for (const std::string& name : *names) {
            if (name.starts_with('.')) continue;
            std::string relative = folder.empty() ? name : folder + "/" + name;
            if (relative == "Backup info") continue;
            struct ::stat status {};
            if (calls_->statAt(held->fd(), name, status, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISREG(status.st_mode)) {
                found.push_back(std::move(relative));
            } else if (S_ISDIR(status.st_mode)) {
                pending.push_back(std::move(relative));
            }
        }
    }
    checkPresent();
    std::ranges::sort(found);
    return found;
}

std::optional<FileDriveWriter::Entry> FileDriveWriter::lookUp(const std::string& path) {
    checkPresent();
    try {
        return existingFile(path);
    } catch (const DriveError&) {
        return std::nullopt;
    }
}

std::optional<std::string> FileDriveWriter::sha256(const std::string& path, const std::function<bool()>& isCancelled) {
    return hashRemembered(path, isCancelled, From::medium);
}

std::optional<std::string> FileDriveWriter::currentSha256(const std::string& path) {
    {
        std::unique_lock guard(aheadLock_);
        aheadDone_.wait(guard, [&] { return std::ranges::find(ahead_, path) == ahead_.end(); });
    }
    if (const auto file = lookUp(path)) {
        struct ::stat now {};
        if (const auto known = remembered(file->path());
            known && calls_->statAt(file->folder.fd(), file->name, now, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(now.st_mode) && unchanged(known->status, now))
            return known->sha256;
    }
    return hashRemembered(path, {}, From::anywhere);
}

std::optional<std::string> FileDriveWriter::settledStamp(const std::string& path,
                                                         const std::optional<std::string>& sha256) {
    if (!fineTimes_) return std::nullopt;
    try {
        const auto file = lookUp(path);
        if (!file) return std::nullopt;
        struct ::stat now {};
        if (calls_->statAt(file->folder.fd(), file->name, now, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
        if (sha256) {
            const auto known = remembered(file->path());
            if (!known || known->sha256 != *sha256 || !unchanged(known->status, now)) return std::nullopt;
        }
        return settledStatus(now);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void FileDriveWriter::hashAhead(const std::vector<std::string>& paths) noexcept {
    try {
        if (aheadWorker_.joinable()) aheadWorker_.join();  // the last list, done or nearly
        {
            std::scoped_lock guard(aheadLock_);
            ahead_ = paths;
        }
        aheadWorker_ = std::jthread([this](const std::stop_token& stop) { hashAheadWork(stop); });
    } catch (const std::exception&) {  // no thread or no memory for the list
        // Without a thread, whoever asks hashes the file itself.
        {
            std::scoped_lock guard(aheadLock_);
            ahead_.clear();
        }
        aheadDone_.notify_all();
    }
}

void FileDriveWriter::hashAheadWork(const std::stop_token& stop) {
    for (;;) {
        std::string path;
        {
            std::scoped_lock guard(aheadLock_);
            if (ahead_.empty()) return;
            path = ahead_.front();
        }
        try {
            hashRemembered(path, [&] { return stop.stop_requested(); }, From::anywhere);
        } catch (const std::exception&) {
            // Nothing remembered: whoever asks reads the file itself and meets the failure there.
        }
        {
            std::scoped_lock guard(aheadLock_);
            ahead_.erase(ahead_.begin());
        }
        aheadDone_.notify_all();
    }
}

std::optional<std::string> FileDriveWriter::hashRemembered(const std::string& path,
                                                           const std::function<bool()>& isCancelled, From from) {
    const auto file = lookUp(path);
    if (!file) return std::nullopt;
    struct ::stat seen {};
    auto found = readBack(*file, isCancelled, Reading::overlapped, from, &seen);
    if (found) remember(file->path(), seen, *found);
    return found;
}

std::string FileDriveWriter::hashOverlapped(int fd, const std::function<bool()>& isCancelled, From from) {
    if (from == From::medium) calls_->fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);  // the medium, not the cache
    std::unique_ptr<OverlappedHash> sha;
    {
        std::scoped_lock guard(spareLock_);
        sha = std::move(spareHash_);
    }
    if (!sha) sha = std::make_unique<OverlappedHash>();
    for (;;) {
        if (isCancelled && isCancelled()) throw Cancelled();
        const std::span<std::byte> buffer = sha->next();
        const std::optional<size_t> got = readSome(fd, buffer);
        if (!got) continue;
        if (*got == 0) break;
        sha->add(*got);
    }
    checkPresent();
    std::string found = Sealed::hex(sha->finish());
    // Kept for the next file: a check reads thousands, and fresh buffers and a fresh thread
    // for each cost more than the overlap wins. Only a hash that finished is clean to reuse.
    std::scoped_lock guard(spareLock_);
    spareHash_ = std::move(sha);
    return found;
}

bool FileDriveWriter::exists(const std::string& path) {
    checkPresent();
    try {
        const Split split = splitFile(path);
        const Held folder = resolve(split.folder, false);
        struct ::stat status {};
        return calls_->statAt(folder.fd(), split.name, status, AT_SYMLINK_NOFOLLOW) == 0;
    } catch (const DriveError&) {
        return false;
    }
}

std::set<std::string> FileDriveWriter::names(const std::string& folder) {
    checkPresent();
    std::optional<Held> held;
    try {
        held.emplace(resolve(splitFolder(folder), false));
    } catch (const DriveError& error) {
        if (error.failure().is<DriveFailure::Missing>()) return {};
        throw;
    }
    auto listed = calls_->listNamesAt(held->fd());
    if (!listed) {
        const int error = errno;
        if (error == ENOENT) return {};
        fail(error);
    }
    // Repaired and sorted first, the set is built by appending at its end: a folder of a
    // backup holds thousands of names, and inserting them in listing order costs a tree
    // search and string comparisons for each.
    for (std::string& name : *listed)
        if (!larkspur::Unicode::isAscii(name)) name = larkspur::Unicode::repaired(name);
    std::ranges::sort(*listed);
    return std::set<std::string>(std::make_move_iterator(listed->begin()), std::make_move_iterator(listed->end()));
}

std::optional<int64_t> FileDriveWriter::size(const std::string& path) {
    const auto file = lookUp(path);
    if (!file) return std::nullopt;
    struct ::stat status {};
    if (calls_->statAt(file->folder.fd(), file->name, status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<int64_t>(status.st_size);
}

// ---- Parts ----

FileDriveWriter::Part::Part(Token, std::string path, std::shared_ptr<FileDriveWriter> writer, int fd,
                            bool readsBackEarly)
    : path_(std::move(path)), writer_(std::move(writer)), fd_(fd), sending_(readsBackEarly) {}

FileDriveWriter::Part::~Part() { close(); }

void FileDriveWriter::Part::write(ByteView bytes) {
    std::scoped_lock guard(lock_);
    if (!sending_) {
        append(bytes);
        return;
    }
    // In pieces that end at window edges, so that each whole window goes out once written.
    while (!bytes.empty()) {
        const size_t toEdge = static_cast<size_t>(window - size_ % window);
        const size_t now = std::min(bytes.size(), toEdge);
        append(bytes.first(now));
        bytes = bytes.subspan(now);
        if (now == toEdge) sendOut();
    }
}

void FileDriveWriter::Part::append(ByteView bytes) {
    // Straight from the caller's bytes to the file: no copy on the way.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = writer_->calls_->write(fd_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            const int error = errno;
            if (error == EINTR) continue;
            throw DriveError(driveFailure(error));
        }
        if (wrote == 0) throw DriveError(driveFailure(EIO));
        done += static_cast<size_t>(wrote);
    }
    if (writer_->ejectPressed()) throw DriveError(DriveFailure::gone());
    sha_.update(bytes);
    size_ += static_cast<int64_t>(bytes.size());
}

void FileDriveWriter::Part::sendOut() noexcept {
    if (!sending_) return;
    // Only started here; the early read-back waits for it to finish.
    if (writer_->calls_->syncRange(fd_, sent_, size_ - sent_, SYNC_FILE_RANGE_WRITE) != 0) {
        sending_ = false;
        return;
    }
    sent_ = size_;
    try {
        if (!early_) early_ = std::make_unique<EarlyReadBack>(*writer_, path_);
        early_->sentOut(sent_);
    } catch (const std::exception&) {
        sending_ = false;  // no thread: the seal reads back whatever was not read early
    }
}

void FileDriveWriter::Part::close() noexcept {
    std::scoped_lock guard(lock_);
    early_.reset();  // a read-back of a part that is not sealed fully ends unheard
    if (fd_ == -1) return;
    writer_->closeHeld(fd_);
    fd_ = -1;
}

FileDriveWriter::Part& FileDriveWriter::own(const PartHandle& part) const {
    auto* ours = dynamic_cast<Part*>(part.get());
    if (ours == nullptr || ours->writer_.get() != this) throw std::logic_error("a part of another writer");
    return *ours;
}

PartHandle FileDriveWriter::makePart() { return newPart(false); }

PartHandle FileDriveWriter::makeReadBackPart() { return newPart(true); }

PartHandle FileDriveWriter::newPart(bool readsBackEarly) {
    checkPresent();
    const Held folder = resolve(splitFolder(partFolder), true);
    checkPresent();
    const std::string name = larkspur::Uuid::make() + ".part";
    const std::string path = joined(folder.path(), name);
    const int fd = calls_->openAt(folder.fd(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) failIn(errno, folder.path());
    bool registered = false;
    {
        std::scoped_lock guard(heldLock_);
        if (!released_) {
            held_.insert(fd);
            unfinished_.insert(path);
            registered = true;
        }
    }
    if (!registered) {
        calls_->close(fd);
        calls_->unlinkAt(folder.fd(), name, 0);
        fail(ENODEV);
    }
    return std::make_shared<Part>(Token{}, path, shared_from_this(), fd, readsBackEarly);
}

Sealed FileDriveWriter::seal(const PartHandle& handle) {
    Part& part = own(handle);
    Sealed sealed;
    {
        std::scoped_lock guard(part.lock_);
        // On Linux every flush that waits for the file is a full one: it commits the file
        // system's journal and empties the drive's cache, which for a small photo writes
        // several times its own bytes. A sealed part is only ever named after a full flush
        // of the drive (the batch's), which waits for these bytes too; so the ordinary
        // flush hands them to the drive and does not wait. Where the file system cannot
        // start that, it flushes the file as before.
        if (calls_->syncRange(part.fd_, 0, 0, SYNC_FILE_RANGE_WRITE) != 0) {
            const int error = errno;
            if (!fullFlushUnsupported(error) && error != ESPIPE) fail(error);
            if (calls_->fsync(part.fd_) != 0) fail(errno);
        }
        calls_->fadvise(part.fd_, 0, 0, POSIX_FADV_DONTNEED);  // keep large copies out of memory
        sealed = {.size = part.size_, .sha256 = Sealed::hex(part.sha_.finish())};
    }
    part.close();
    return sealed;
}

Sealed FileDriveWriter::sealFully(const PartHandle& handle) {
    Part& part = own(handle);
    Sealed sealed;
    std::unique_ptr<EarlyReadBack> early;
    {
        std::scoped_lock guard(part.lock_);
        countFullSync();
        // On Linux fsync carries the data through the drive's own cache to the medium.
        if (calls_->fsync(part.fd_) != 0) fail(errno);
        sealed = {.size = part.size_, .sha256 = Sealed::hex(part.sha_.finish())};
        early = std::move(part.early_);
    }
    part.close();
    std::optional<std::string> read;
    if (early) {
        read = early->finish();
    } else {
        if (beforeReadBack_) beforeReadBack_(part.path_);
        // Record files run to a hundred megabytes: the next block is read while one is hashed.
        read = readBack(partEntry(part.path_), {}, Reading::overlapped);
    }
    if (read != sealed.sha256) throw DriveError(DriveFailure::readBack());
    return sealed;
}

void FileDriveWriter::fullSync() {
    checkPresent();
    std::optional<Held> held;
    try {
        held.emplace(resolve(splitFolder(partFolder), false));
    } catch (const DriveError& error) {
        if (!error.failure().is<DriveFailure::Missing>()) throw;
        // Before any part was made, the backup folder stands for the same file system.
        held.emplace(resolve({}, false));
    }
    countFullSync();
    if (calls_->syncfs(held->fd()) != 0) {
        const int error = errno;
        if (fullFlushUnsupported(error)) throw DriveError(DriveFailure::other("no full flush"));
        fail(error);
    }
    checkPresent();
}

void FileDriveWriter::verify(const PartHandle& handle, const Sealed& sealed) {
    Part& part = own(handle);
    checkPresent();
    if (beforeReadBack_) beforeReadBack_(part.path_);
    if (readBack(partEntry(part.path_), {}) != sealed.sha256) throw DriveError(DriveFailure::readBack());
}

void FileDriveWriter::renameReplacing(const Entry& from, const Entry& to, const std::optional<std::string>& replacing) {
    const int source = from.folder.fd();
    const int folder = to.folder.fd();
    struct ::stat target {};
    const auto taken = [&] { return calls_->statAt(folder, to.name, target, AT_SYMLINK_NOFOLLOW) == 0; };
    if (!taken()) {
        if (calls_->renameExclusiveAt(source, from.name, folder, to.name) == 0) return;
        const int error = errno;
        if (error == EEXIST) throw DriveError(DriveFailure::exists());
        if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) failIn(error, to.folder.path());
        // A file system without exclusive rename: take the name only while it is still free.
        if (taken()) throw DriveError(DriveFailure::exists());
        if (calls_->renameAt(source, from.name, folder, to.name) != 0) fail(errno);
        return;
    }
    const auto refused = [] { return DriveError(DriveFailure::exists()); };
    if (!replacing || !S_ISREG(target.st_mode)) throw refused();
    if (!stillHolds(to, *replacing)) throw refused();
    if (calls_->renameAt(source, from.name, folder, to.name) != 0) fail(errno);
    forget(to.path());
}

void FileDriveWriter::place(const PartHandle& handle, const std::string& path, std::optional<Date> modified,
                            const std::optional<std::string>& replacing, bool fullSync) {
    Part& part = own(handle);
    {
        std::scoped_lock guard(part.lock_);
        // Naming a part that is still open could show a file that is not all there.
        if (part.fd_ != -1) throw std::logic_error("placing a part that was not sealed");
    }
    checkPresent();
    Split split = splitFile(path);
    refuseOverlong(path);
    const Entry target{.folder = resolve(split.folder, true), .name = std::move(split.name)};
    const Entry source = partEntry(part.path_);
    checkPresent();
    renameReplacing(source, target, replacing);
    {
        std::scoped_lock guard(heldLock_);
        unfinished_.erase(part.path_);
    }
    if (modified) calls_->setModifiedAt(target.folder.fd(), target.name, timeOf(clamped(*modified)));
    syncFolder(target.folder, fullSync);
}

void FileDriveWriter::discard(const PartHandle& handle) noexcept {
    auto* part = dynamic_cast<Part*>(handle.get());
    if (part == nullptr) return;
    part->close();
    bool ours = false;
    {
        std::scoped_lock guard(heldLock_);
        ours = part->path_.starts_with(parts_ + "/") && part->path_.ends_with(".part") &&
               unfinished_.erase(part->path_) == 1;
    }
    // A placed part's path is no longer ours to delete; a released writer already deleted it.
    if (!ours) return;
    try {
        const Entry file = partEntry(part->path_);
        calls_->unlinkAt(file.folder.fd(), file.name, 0);
    } catch (...) {
        // The drive is gone or its parts folder with it: nothing is left to delete.
    }
}

void FileDriveWriter::syncFolder(const Held& folder, bool full) noexcept {
    // A folder's flush on Linux is the file system's journal committed and the drive's
    // cache emptied: a full flush in all but name, whichever is asked. A caller that asks
    // for no full flush (the batched commit) makes one full flush after the whole batch is
    // named, which carries every name of the batch; a flush per name would only repeat it.
    if (!full) return;
    countFullSync();
    // The whole file system, so that folders made on the way are on the medium too.
    if (calls_->syncfs(folder.fd()) != 0) calls_->fsync(folder.fd());
}

void FileDriveWriter::write(ByteView bytes, const std::string& path, const std::optional<std::string>& replacing) {
    const PartHandle part = makeReadBackPart();
    try {
        part->write(bytes);
        sealFully(part);
        place(part, path, std::nullopt, replacing, true);
    } catch (...) {
        discard(part);
        throw;
    }
}

// ---- Folder operations ----

int64_t FileDriveWriter::freeBytes() {
    checkPresent();
    struct ::statvfs volume {};
    if (calls_->statvfs(root_, volume) != 0) throw DriveError(DriveFailure::gone());
    return static_cast<int64_t>(volume.f_bavail) * static_cast<int64_t>(volume.f_frsize != 0 ? volume.f_frsize : volume.f_bsize);
}

void FileDriveWriter::move(const std::string& from, const std::string& to) {
    checkPresent();
    if (!exists(from)) throw DriveError(DriveFailure::missing());
    const Entry source = existingFile(from);
    Split split = splitFile(to);
    refuseOverlong(to);
    const Entry target{.folder = resolve(split.folder, true), .name = std::move(split.name)};
    checkPresent();
    renameReplacing(source, target, std::nullopt);
    syncFolder(target.folder, true);
}

void FileDriveWriter::setDate(Date date, const std::string& path) {
    checkPresent();
    const Entry file = existingFile(path);
    // Linux keeps no settable creation date: the modification date carries it.
    if (calls_->setModifiedAt(file.folder.fd(), file.name, timeOf(clamped(date))) != 0) fail(errno);
}

int64_t FileDriveWriter::clearInProgress() {
    checkPresent();
    std::optional<Held> folder;
    try {
        folder.emplace(resolve(splitFolder(partFolder), false));
    } catch (const DriveError&) {
        return 0;
    }
    int64_t removed = 0;
    for (const std::string& name : calls_->listNamesAt(folder->fd()).value_or(std::vector<std::string>{}))
        if (name.ends_with(".part") && calls_->unlinkAt(folder->fd(), name, 0) == 0) ++removed;
    return removed;
}

bool FileDriveWriter::removeDetailsFile(const std::string& path, const std::string& sha256) {
    checkPresent();
    const Split split = splitFile(path);
    if (!BackupFiles::isDetailsFile(split.name)) throw DriveError(DriveFailure::other("not a details file: " + path));
    std::optional<Entry> file;
    try {
        file.emplace(existingFile(path));
    } catch (const DriveError&) {
        return false;
    }
    if (!stillHolds(*file, sha256)) return false;
    if (calls_->unlinkAt(file->folder.fd(), file->name, 0) != 0) fail(errno);
    forget(file->path());
    syncFolder(file->folder, true);
    return true;
}

bool FileDriveWriter::removeFolderIfEmpty(const std::string& path) {
    checkPresent();
    std::vector<std::string> pieces;
    std::optional<Held> parent;
    try {
        pieces = splitFolder(path);
        if (pieces.empty()) return false;  // never the backup folder itself
        parent.emplace(resolve(std::vector(pieces.begin(), pieces.end() - 1), false));
    } catch (const DriveError&) {
        return false;
    }
    const std::string& name = pieces.back();
    const auto folder = keep(larkspur::FolderWalk::step(*calls_, parent->fd(), name, false), joined(parent->path(), name));
    if (!folder) return false;
    const auto names = calls_->listNamesAt(folder->fd()).value_or(std::vector<std::string>{});
    if (std::ranges::any_of(names, [](const std::string& entry) { return !entry.starts_with('.'); })) return false;
    const auto isFile = [&](int in, const std::string& entry) {
        struct ::stat status {};
        return calls_->statAt(in, entry, status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
    };
    for (const std::string& entry : names)
        if (!isFile(folder->fd(), entry) || calls_->unlinkAt(folder->fd(), entry, 0) != 0) return false;
    if (calls_->unlinkAt(parent->fd(), name, AT_REMOVEDIR) != 0) return false;
    const std::string companion = "._" + name;
    if (isFile(parent->fd(), companion)) calls_->unlinkAt(parent->fd(), companion, 0);
    syncFolder(*parent, true);
    return true;
}

}  // namespace orrery
