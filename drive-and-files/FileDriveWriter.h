#pragma once
// The drive writer and reader over one backup folder on a mounted volume.
//
// New files never appear under their final name while they are written: each is written as
// a part file under "Backup info/In progress", hashed while written, flushed, read back
// when asked, and only then named by an exclusive rename. An existing file is replaced only
// when the caller names the SHA-256 it must still have. Every failure is a DriveError; any
// sign that the drive has left (released on eject, the folder gone or on another device)
// is `gone`.
//
// Below the backup folder nothing is reached by its path text: every folder on the way is
// opened from the one before it, never through a link, and each file is created, opened,
// renamed or deleted relative to its folder's descriptor. A folder swapped for a link at
// any moment therefore leads nothing outside the backup folder.
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/Drive.h"
#include "drive-and-files/Releasable.h"
#include "drive-and-files/SystemCalls.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orrery {

class EjectApproval;

// The system error number as a drive failure: gone for the device leaving, full for no
// room, otherwise the system's own text.
DriveFailure driveFailure(int errorNumber);
// The same for a call that worked in `folder`, the system's text after the folder's name:
// "can't write in <folder>: <system text>".
DriveFailure driveFailureIn(int errorNumber, const std::string& folder);

class FileDriveWriter final : public DriveWriter,
                              public Releasable,
                              public std::enable_shared_from_this<FileDriveWriter> {
public:
    using PathHook = std::function<void(const std::string& path)>;

    struct Options {
        PathHook beforeReadBack;                // called as every read-back begins, on the thread that reads
        PathHook beforeReplace;                 // called just before a matching file is replaced or deleted
        std::shared_ptr<SystemCalls> calls;     // the system; the live one when empty
        EjectApproval* approval = nullptr;      // registers here; the process-wide one when null
    };

    class Part;

    // A writer over the backup folder `root`. Throws DriveError(gone) when the folder cannot
    // be examined or is not a folder. Registers with eject approval as its last step.
    static std::shared_ptr<FileDriveWriter> open(const std::string& root, Options options);
    static std::shared_ptr<FileDriveWriter> open(const std::string& root);

    FileDriveWriter(const FileDriveWriter&) = delete;
    FileDriveWriter& operator=(const FileDriveWriter&) = delete;
    ~FileDriveWriter() override;

    const std::string& root() const { return root_; }
    // What the volume was mounted from, every "/dev/" removed: eject approval's key.
    const std::string& volumeKey() const override { return volumeKey_; }
    // The file dates the volume's file system can hold; absent when it holds every date.
    const std::optional<std::pair<Date, Date>>& dates() const { return dates_; }

    // Whether the writer let go on eject.
    bool ejectPressed() const;
    // Points every held descriptor at /dev/null and deletes every unfinished part. Once.
    void letGo() override;
    // Full flushes requested so far.
    int64_t fullSyncs() const;
    // When set, every full flush first waits this long (to model a slow drive).
    void setFullSyncCost(std::optional<std::chrono::duration<double>> cost);

    // DriveReader
    std::vector<std::string> listFiles() override;
    std::optional<std::string> sha256(const std::string& path, const std::function<bool()>& isCancelled = {}) override;
    // A hash this writer took before, when the file still has the status it had then.
    std::optional<std::string> currentSha256(const std::string& path) override;
    // Hashes the files on a thread of its own, one after the other; currentSha256 waits for
    // a path still to be hashed there. One list at a time, from one caller.
    void hashAhead(const std::vector<std::string>& paths) noexcept override;
    // Only on a volume that stamps changes finely; with a hash, only one this writer took of
    // the file as it stands (see SettledStatus).
    std::optional<std::string> settledStamp(const std::string& path,
                                            const std::optional<std::string>& sha256) override;
    bool exists(const std::string& path) override;
    std::set<std::string> names(const std::string& folder) override;
    std::optional<int64_t> size(const std::string& path) override;
    // The file system's longest name (pathconf of the backup folder), 255 where it cannot
    // be asked.
    int64_t nameLimit() const override { return nameLimit_; }

    // DriveWriter
    int64_t freeBytes() override;
    int64_t allocationUnit() const override { return allocationUnit_; }
    PartHandle makePart() override;
    // A part whose whole windows of bytes go to the drive as soon as they are written and
    // are read back from the medium meanwhile, on a thread of their own.
    PartHandle makeReadBackPart() override;
    Sealed sealFully(const PartHandle& part) override;
    Sealed seal(const PartHandle& part) override;
    void fullSync() override;
    void verify(const PartHandle& part, const Sealed& sealed) override;
    void place(const PartHandle& part, const std::string& path, std::optional<Date> modified,
               const std::optional<std::string>& replacing, bool fullSync) override;
    void discard(const PartHandle& part) noexcept override;
    void move(const std::string& from, const std::string& to) override;
    void setDate(Date date, const std::string& path) override;
    void write(ByteView bytes, const std::string& path, const std::optional<std::string>& replacing) override;
    // The lock file is "Backup info/.lock" (FolderLock). On a volume that keeps no locks the
    // folder is taken without one, and the journal says so.
    void lockFolder() override;
    void unlockFolder() noexcept override;
    int64_t clearInProgress() override;
    bool removeDetailsFile(const std::string& path, const std::string& sha256) override;
    bool removeFolderIfEmpty(const std::string& path) override;

private:
    struct Token {};

public:
    FileDriveWriter(Token, std::string root, Options options);

private:
    struct Split;
    class Held;
    struct Entry;
    class OverlappedHash;
    class EarlyReadBack;

    PartHandle newPart(bool readsBackEarly);
    void checkPresent();
    [[noreturn]] void fail(int errorNumber);
    // The same for a call that made or renamed an entry in `folder`: a refusal (no
    // permission, a read-only volume) names the folder ("can't write in <folder>: <system
    // text>"), so that one cause behind many files shows where it lies.
    [[noreturn]] void failIn(int errorNumber, const std::string& folder);
    Split splitFile(const std::string& path) const;
    // Refuses, with a failure that names it, a path whose full path the system cannot take.
    void refuseOverlong(const std::string& path) const;
    std::vector<std::string> splitFolder(const std::string& path) const;
    // The folder of the backup at `pieces`, reached from the backup folder's descriptor and
    // never through a link: an existing one in one call where the system can, else one name
    // at a time; missing folders are made when `create`.
    Held resolve(const std::vector<std::string>& pieces, bool create);
    // The file at `path`, which exists and is no link; fails `missing` otherwise.
    Entry existingFile(const std::string& path);
    // The part file at `partPath` in its folder.
    Entry partEntry(const std::string& partPath);
    bool hold(int fd);
    void closeHeld(int fd) noexcept;
    // A descriptor held until its Held goes; none, with errno set, when `fd` is -1 or the
    // writer let go (ENODEV).
    std::optional<Held> keep(int fd, std::string path);
    // Opens `name` inside the folder open at `folder` (whose full path with the name is
    // `path`) and holds it; none, with errno set, when it cannot be opened or held.
    std::optional<Held> openHeld(int folder, const std::string& name, std::string path, int flags, mode_t mode = 0);
    // The file opened for reading and held; fails as the open failed.
    Held openFile(const Entry& file);
    // Opens `name` inside the folder open at `folder` for reading, without touching its
    // access time where the system allows it; none, with errno set, on failure.
    std::optional<Held> openToRead(int folder, const std::string& name, std::string path);
    // How a file is read and hashed: in one thread, or with its blocks hashed on a kept
    // worker while the next is read (for the check, which reads one file after another).
    enum class Reading { plain, overlapped };
    // Where the bytes hashed come from: the medium itself, the cache dropped first, to prove
    // what the drive holds; or wherever the system has them, to learn whether a file changed.
    enum class From { medium, anywhere };
    // The hash of the regular file, none for any other kind; `seen` receives the file's
    // status as it was opened, before its first byte was read.
    std::optional<std::string> readBack(const Entry& file, const std::function<bool()>& isCancelled,
                                        Reading reading = Reading::plain, From from = From::medium,
                                        struct ::stat* seen = nullptr);
    // One read into `buffer`: the bytes read (0 at the end), none when interrupted (read
    // again, after asking whether to stop); fails on any other error.
    std::optional<size_t> readSome(int fd, std::span<std::byte> buffer);
    // `size` is the file's size as its status gave it: the buffer holds that and one byte
    // more (the end seen in one read), up to a chunk.
    std::string hash(int fd, int64_t size, const std::function<bool()>& isCancelled, From from = From::medium);
    // The same hash, the next block read while the last one is hashed on a worker thread.
    std::string hashOverlapped(int fd, const std::function<bool()>& isCancelled, From from);
    // The hash of the file at `path`, remembered with the file's status for stillHolds.
    std::optional<std::string> hashRemembered(const std::string& path, const std::function<bool()>& isCancelled,
                                              From from);
    void hashAheadWork(const std::stop_token& stop);
    // Whether a regular file still hashes to `expected` and did not change since it was hashed.
    bool stillHolds(const Entry& file, const std::string& expected);
    // Whether a file whose status was `before` when hashed, and is `now`, is known unchanged
    // by its status alone: only on a volume that stamps changes in nanoseconds.
    bool statusTells(const struct ::stat& before, const struct ::stat& now) const;

    // A hash this writer took of a file, and the file's status just before it was read: the
    // hash stands for the file for as long as the file keeps exactly that status.
    struct Hashed {
        std::string file;
        struct ::stat status;
        std::string sha256;
    };
    void remember(const std::string& file, const struct ::stat& status, const std::string& sha256);
    std::optional<Hashed> remembered(const std::string& file);
    void forget(const std::string& file);
    std::optional<Entry> lookUp(const std::string& path);
    void renameReplacing(const Entry& from, const Entry& to, const std::optional<std::string>& replacing);
    void syncFolder(const Held& folder, bool full) noexcept;
    // Deletes the unfinished parts named in `unfinished_`; with heldLock_ held, so it
    // walks from the backup folder without holding what it opens.
    void removeUnfinished() noexcept;
    void countFullSync();
    Part& own(const PartHandle& part) const;
    Date clamped(Date date) const;

    const std::string root_;
    const std::string parts_;
    const std::shared_ptr<SystemCalls> calls_;
    dev_t device_ = 0;
    std::optional<std::pair<Date, Date>> dates_;
    std::string volumeKey_;
    int64_t allocationUnit_ = 0;
    int64_t nameLimit_ = 0;
    bool fineTimes_ = false;  // whether the volume's type stamps every change in nanoseconds
    std::atomic<bool> noBeneath_ = false;  // whether the system lacks the one-call open of a path
    const PathHook beforeReadBack_;
    const PathHook beforeReplace_;
    EjectApproval* approval_;

    mutable std::mutex heldLock_;
    std::set<int> held_;                                       // guarded by heldLock_
    std::set<std::string> unfinished_;                         // guarded by heldLock_
    bool released_ = false;                                    // guarded by heldLock_
    int64_t fullSyncs_ = 0;                                    // guarded by heldLock_
    std::optional<std::chrono::duration<double>> fullSyncCost_;  // guarded by heldLock_
    bool folderTaken_ = false;                                 // guarded by heldLock_
    int lockFd_ = -1;  // the open lock file while the folder is taken; guarded by heldLock_
    std::mutex spareLock_;
    std::unique_ptr<OverlappedHash> spareHash_;  // idle, for the next sha256; guarded by spareLock_
    std::mutex hashedLock_;
    std::vector<Hashed> hashed_;  // the last few hashes taken, the newest last; guarded by hashedLock_
    std::mutex aheadLock_;
    std::condition_variable aheadDone_;
    std::vector<std::string> ahead_;  // still to be hashed ahead, the one at work first; guarded by aheadLock_
    std::jthread aheadWorker_;        // last: stopped and joined before anything it uses goes
};

// One file being written. Its lock serialises write, seal and close.
class FileDriveWriter::Part final : public DrivePart {
public:
    Part(Token, std::string path, std::shared_ptr<FileDriveWriter> writer, int fd, bool readsBackEarly);
    ~Part() override;
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    void write(ByteView bytes) override;
    const std::string& path() const { return path_; }

private:
    friend class FileDriveWriter;
    void close() noexcept;
    // Writes all the bytes at the end of the file and adds them to the hash and size.
    void append(ByteView bytes);
    // Starts the write-back of the whole windows written since the last, and hands them to
    // the early read-back. Never fails: without it the seal reads everything back itself.
    void sendOut() noexcept;

    const std::string path_;
    const std::shared_ptr<FileDriveWriter> writer_;
    std::mutex lock_;
    int fd_;                // guarded by lock_; -1 once closed
    larkspur::Sha256 sha_;  // guarded by lock_
    int64_t size_ = 0;      // guarded by lock_
    bool sending_;          // whether whole windows still go out early; guarded by lock_
    int64_t sent_ = 0;      // the bytes whose write-back was started; guarded by lock_
    std::unique_ptr<EarlyReadBack> early_;  // started with the first window; guarded by lock_
};

}  // namespace orrery
