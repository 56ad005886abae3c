#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/SettledStatus.h"

#include "LarkspurKit/Unicode.h"
#include "LarkspurKit/Uuid.h"
#include "OrreryCore/model/PathRules.h"
#include "drive-and-files/EjectApproval.h"
#include "LarkspurKit/FolderWalk.h"
#include "drive-and-files/MountTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace orrery {
namespace {

using From = DriveHasher::From;
using Reading = DriveHasher::Reading;

constexpr int rootFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Parts at least this large leave the cache as they are sealed; a small one's few pages
// are not worth a call.
constexpr int64_t largePart = int64_t{1} << 20;

const std::vector<std::string>& partPieces() {
    static const std::vector<std::string> pieces = DrivePaths::splitFolder(partFolder);
    return pieces;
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

std::shared_ptr<FileDriveWriter> FileDriveWriter::open(const std::string& root, Options options) {
    auto writer = std::make_shared<FileDriveWriter>(Token{}, root, std::move(options));
    EjectApproval& approval = writer->approval_ != nullptr ? *writer->approval_ : EjectApproval::shared();
    approval.add(writer);
    return writer;
}

std::shared_ptr<FileDriveWriter> FileDriveWriter::open(const std::string& root) { return open(root, Options{}); }

FileDriveWriter::FileDriveWriter(Token, std::string root, Options options)
    : root_(withoutTrailingSlashes(std::move(root))),
      parts_(joinedPath(root_, partFolder)),
      calls_(options.calls ? std::move(options.calls) : liveSystemCalls()),
      beforeReadBack_(std::move(options.beforeReadBack)),
      beforeReplace_(std::move(options.beforeReplace)),
      approval_(options.approval),
      paths_(root_, *calls_, *this),
      hasher_(*calls_, paths_),
      ahead_([this](const std::string& path, const std::stop_token& stop) {
          hashRemembered(path, [&] { return stop.stop_requested(); }, From::anywhere);
      }) {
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
    const std::string uuid = larkspur::Uuid::make();
    partPrefix_ = uuid.substr(0, uuid.size() - 12);
    partBase_ = std::stoull(uuid.substr(uuid.size() - 12), nullptr, 16);
    nullDescriptor();  // open before the first letting go can need it
}

std::string FileDriveWriter::nextPartName() {
    const uint64_t n = (partBase_ + partsMade_.fetch_add(1, std::memory_order_relaxed)) & 0xFFFF'FFFF'FFFFULL;
    char last[13];
    std::snprintf(last, sizeof last, "%012llX", static_cast<unsigned long long>(n));
    return partPrefix_ + last + ".part";
}

Held FileDriveWriter::keptFolder(const std::vector<std::string>& pieces, bool create, bool& fresh) {
    {
        std::scoped_lock guard(foldersLock_);
        if (const auto found = folders_.find(pieces); found != folders_.end()) {
            fresh = false;
            return found->second;
        }
    }
    Held folder = paths_.resolve(pieces, create);
    fresh = true;
    std::scoped_lock guard(foldersLock_);
    // A batch names into a few folders; a run that names into ever more (a relayout) keeps
    // no more than these.
    if (folders_.size() >= 256) folders_.clear();
    folders_.try_emplace(pieces, folder);
    return folder;
}

void FileDriveWriter::forgetFolders() noexcept {
    std::map<std::vector<std::string>, Held> kept;
    {
        std::scoped_lock guard(foldersLock_);
        kept.swap(folders_);
    }
    // Closed here, outside the lock: closing takes heldLock_.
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

// ---- The drive check, held descriptors ----

void FileDriveWriter::checkPresent() {
    if (ejectPressed()) throw DriveError(DriveFailure::gone());
    struct ::stat status {};
    if (calls_->stat(root_, status) != 0 || status.st_dev != device_) throw DriveError(DriveFailure::gone());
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

Date FileDriveWriter::clamped(Date date) const {
    if (!dates_) return date;
    return std::min(std::max(date, dates_->first), dates_->second);
}

// ---- Replacing only what is expected ----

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
    const auto known = memo_.remembered(file);
    if (known && known->sha256 == expected && statusNow(now) && HashMemo::statusTells(fineTimes_, known->status, now)) {
        hashed = known->status;
    } else {
        const auto held = paths_.openToRead(entry.folder.fd(), entry.name, file);
        if (!held) return false;
        if (calls_->fstat(held->fd(), hashed) != 0 || !S_ISREG(hashed.st_mode)) return false;
        // On a local volume with fine times the cache holds what the file holds; elsewhere
        // (a network volume's cache can lag the server) the bytes come from the drive.
        if (hasher_.hash(held->fd(), hashed.st_size, {}, fineTimes_ ? From::anywhere : From::medium) != expected) return false;
    }
    if (beforeReplace_) beforeReplace_(file);
    // The same file, not changed since it was hashed.
    return statusNow(now) && HashMemo::unchanged(hashed, now);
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
            held.emplace(paths_.resolve(DrivePaths::splitFolder(folder), false));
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

std::optional<Entry> FileDriveWriter::lookUp(const std::string& path) {
    checkPresent();
    try {
        return paths_.existingFile(path);
    } catch (const DriveError&) {
        return std::nullopt;
    }
}

std::optional<std::string> FileDriveWriter::sha256(const std::string& path, const std::function<bool()>& isCancelled) {
    return hashRemembered(path, isCancelled, From::medium);
}

std::optional<std::string> FileDriveWriter::currentSha256(const std::string& path) {
    ahead_.waitFor(path);
    if (const auto file = lookUp(path)) {
        struct ::stat now {};
        if (const auto known = memo_.remembered(file->path());
            known && calls_->statAt(file->folder.fd(), file->name, now, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(now.st_mode) && HashMemo::unchanged(known->status, now))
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
            const auto known = memo_.remembered(file->path());
            if (!known || known->sha256 != *sha256 || !HashMemo::unchanged(known->status, now)) return std::nullopt;
        }
        return settledStatus(now);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void FileDriveWriter::hashAhead(const std::vector<std::string>& paths) noexcept { ahead_.start(paths); }

std::optional<std::string> FileDriveWriter::hashRemembered(const std::string& path,
                                                           const std::function<bool()>& isCancelled, From from) {
    const auto file = lookUp(path);
    if (!file) return std::nullopt;
    struct ::stat seen {};
    auto found = hasher_.readBack(*file, isCancelled, Reading::overlapped, from, &seen);
    if (found) memo_.remember(file->path(), seen, *found);
    return found;
}


bool FileDriveWriter::exists(const std::string& path) {
    checkPresent();
    try {
        const DrivePaths::Split split = DrivePaths::splitFile(path);
        const Held folder = paths_.resolve(split.folder, false);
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
        held.emplace(paths_.resolve(DrivePaths::splitFolder(folder), false));
    } catch (const DriveError& error) {
        if (error.failure().is<DriveFailure::Missing>()) return {};
        throw;
    }
    auto listed = calls_->listNamesAt(held->fd());
    if (!listed) {
        const int error = errno;
        if (error == ENOENT) return {};
        paths_.fail(error);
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

FileDriveWriter::Part& FileDriveWriter::own(const PartHandle& part) const {
    auto* ours = dynamic_cast<Part*>(part.get());
    if (ours == nullptr || ours->writer_.get() != this) throw std::logic_error("a part of another writer");
    return *ours;
}

PartHandle FileDriveWriter::makePart() { return newPart(false); }

PartHandle FileDriveWriter::makeReadBackPart() { return newPart(true); }

PartHandle FileDriveWriter::newPart(bool readsBackEarly) {
    checkPresent();
    bool fresh = false;
    Held folder = keptFolder(partPieces(), true, fresh);
    if (fresh) checkPresent();
    const std::string name = nextPartName();
    const std::string path = joinedPath(folder.path(), name);
    const int fd = calls_->openAt(folder.fd(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) paths_.failIn(errno, folder.path());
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
        paths_.fail(ENODEV);
    }
    return std::make_shared<Part>(Token{}, path, shared_from_this(), std::move(folder), fd, readsBackEarly);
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
            if (!fullFlushUnsupported(error) && error != ESPIPE) paths_.fail(error);
            if (calls_->fsync(part.fd_) != 0) paths_.fail(errno);
        }
        if (part.size_ >= largePart) calls_->fadvise(part.fd_, 0, 0, POSIX_FADV_DONTNEED);  // keep large copies out of memory
        sealed = {.size = part.size_, .sha256 = Sealed::hex(part.sha_.finish())};
    }
    part.close();
    countWritten(sealed.size);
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
        if (calls_->fsync(part.fd_) != 0) paths_.fail(errno);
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
        read = hasher_.readBack(part.entry(), {}, Reading::overlapped);
    }
    if (read != sealed.sha256) throw DriveError(DriveFailure::readBack());
    countWritten(sealed.size);
    return sealed;
}

void FileDriveWriter::fullSync() {
    // The folders kept since the last full flush are found again by their paths after it.
    forgetFolders();
    checkPresent();
    std::optional<Held> held;
    try {
        held.emplace(paths_.resolve(DrivePaths::splitFolder(partFolder), false));
    } catch (const DriveError& error) {
        if (!error.failure().is<DriveFailure::Missing>()) throw;
        // Before any part was made, the backup folder stands for the same file system.
        held.emplace(paths_.resolve({}, false));
    }
    countFullSync();
    if (calls_->syncfs(held->fd()) != 0) {
        const int error = errno;
        if (fullFlushUnsupported(error)) throw DriveError(DriveFailure::other("no full flush"));
        paths_.fail(error);
    }
    checkPresent();
}

void FileDriveWriter::verify(const PartHandle& handle, const Sealed& sealed) {
    Part& part = own(handle);
    // Read in the folder the part was made in, never by its path. A read-back is followed by
    // the naming and the full flush after it (the order callers keep), and that flush checks
    // the drive before anything may name the file: a read-back that went well leaves the
    // check to it. One that did not checks the drive now, so that a drive gone meanwhile
    // says so rather than a bad copy.
    if (ejectPressed()) throw DriveError(DriveFailure::gone());
    if (beforeReadBack_) beforeReadBack_(part.path_);
    if (hasher_.readBack(part.entry(), {}, Reading::plain, From::medium, nullptr, DriveHasher::Check::byNextFlush) !=
        sealed.sha256) {
        checkPresent();
        throw DriveError(DriveFailure::readBack());
    }
}

void FileDriveWriter::renameReplacing(const Entry& from, const Entry& to, const std::optional<std::string>& replacing) {
    const int source = from.folder.fd();
    const int folder = to.folder.fd();
    struct ::stat target {};
    const auto taken = [&] { return calls_->statAt(folder, to.name, target, AT_SYMLINK_NOFOLLOW) == 0; };
    const auto unsupported = [](int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; };
    // The exclusive rename first: a new name, the common case, needs no look before it.
    if (calls_->renameExclusiveAt(source, from.name, folder, to.name) == 0) return;
    const int error = errno;
    if (error != EEXIST && !unsupported(error)) paths_.failIn(error, to.folder.path());
    const auto refused = [] { return DriveError(DriveFailure::exists()); };
    if (!taken()) {
        if (unsupported(error)) {
            // A file system without exclusive rename: the name is taken only while a look
            // just before finds it free.
            if (calls_->renameAt(source, from.name, folder, to.name) != 0) paths_.fail(errno);
            return;
        }
        // Gone since the rename found it: the name is free again, and still only for an
        // exclusive rename.
        if (calls_->renameExclusiveAt(source, from.name, folder, to.name) == 0) return;
        if (errno != EEXIST) paths_.failIn(errno, to.folder.path());
        throw refused();
    }
    if (!replacing || !S_ISREG(target.st_mode)) throw refused();
    if (!stillHolds(to, *replacing)) throw refused();
    if (calls_->renameAt(source, from.name, folder, to.name) != 0) paths_.fail(errno);
    memo_.forget(to.path());
}

void FileDriveWriter::place(const PartHandle& handle, const std::string& path, std::optional<Date> modified,
                            const std::optional<std::string>& replacing, bool fullSync) {
    Part& part = own(handle);
    {
        std::scoped_lock guard(part.lock_);
        // Naming a part that is still open could show a file that is not all there.
        if (part.fd_ != -1) throw std::logic_error("placing a part that was not sealed");
    }
    // A naming without a full flush of its own is followed by its caller's (the batch's,
    // after its last name and before anything records one), which checks the drive: the
    // names of a batch are checked once, as they are flushed once. A failed rename checks it
    // at once, as every failure does.
    if (fullSync) checkPresent();
    else if (ejectPressed()) throw DriveError(DriveFailure::gone());
    DrivePaths::Split split = DrivePaths::splitFile(path);
    paths_.refuseOverlong(path);
    bool fresh = false;
    const Entry target{.folder = keptFolder(split.folder, true, fresh), .name = std::move(split.name)};
    const Entry source = part.entry();
    if (fresh) checkPresent();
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
    // Where it was made: a parts folder gone with the drive leaves nothing to delete.
    const Entry file = part->entry();
    calls_->unlinkAt(file.folder.fd(), file.name, 0);
}

void FileDriveWriter::syncFolder(const Held& folder, bool full) noexcept {
    // A folder's flush on Linux is the file system's journal committed and the drive's
    // cache emptied: a full flush in all but name, whichever is asked. A caller that asks
    // for no full flush (the batched commit) makes one full flush after the whole batch is
    // named, which carries every name of the batch; a flush per name would only repeat it.
    if (!full) return;
    forgetFolders();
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

// ---- Dates ----

void FileDriveWriter::setDate(Date date, const std::string& path) {
    checkPresent();
    const Entry file = paths_.existingFile(path);
    // Linux keeps no settable creation date: the modification date carries it.
    if (calls_->setModifiedAt(file.folder.fd(), file.name, timeOf(clamped(date))) != 0) paths_.fail(errno);
}

}  // namespace orrery
