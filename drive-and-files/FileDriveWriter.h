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
//
// It composes its parts: the paths (DrivePaths), the reading and hashing (DriveHasher, and
// EarlyReadBack for a part read back while written), the hashes it took (HashMemo) and the
// hashing ahead of its callers (HashAhead).
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/model/Drive.h"
#include "drive-and-files/DriveHasher.h"
#include "drive-and-files/DrivePaths.h"
#include "drive-and-files/EarlyReadBack.h"
#include "drive-and-files/HashAhead.h"
#include "drive-and-files/HashMemo.h"
#include "drive-and-files/Releasable.h"
#include "drive-and-files/SystemCalls.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orrery {

class EjectApproval;

class FileDriveWriter final : public DriveWriter,
                              public Releasable,
                              public std::enable_shared_from_this<FileDriveWriter>,
                              private DescriptorHolder {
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
    // Says in the journal what it removed.
    bool removeNonFile(const std::string& path) noexcept override;

private:
    struct Token {};

public:
    FileDriveWriter(Token, std::string root, Options options);

private:
    PartHandle newPart(bool readsBackEarly);
    // The folder of the backup at `pieces`, opened once between two full flushes: a batch's
    // parts and names each use the folder resolved for the first of them. `fresh` says
    // whether it was reached from the backup folder's path just now (the drive is then
    // checked again, as after any walk by path).
    Held keptFolder(const std::vector<std::string>& pieces, bool create, bool& fresh);
    // Lets the kept folders go (those still lent stay open until their users are done):
    // at every full flush, and before any change of the backup's folders.
    void forgetFolders() noexcept;
    // A fresh name for a part file: a random UUID made once for the writer, its last group
    // counted up for each part; the exclusive create refuses any name taken all the same.
    std::string nextPartName();
    // DescriptorHolder
    bool hold(int fd) override;
    void closeHeld(int fd) noexcept override;
    void checkPresent() override;
    // The hash of the file at `path`, remembered with the file's status for stillHolds.
    std::optional<std::string> hashRemembered(const std::string& path, const std::function<bool()>& isCancelled,
                                              DriveHasher::From from);
    // Whether a regular file still hashes to `expected` and did not change since it was hashed.
    bool stillHolds(const Entry& file, const std::string& expected);
    std::optional<Entry> lookUp(const std::string& path);
    void renameReplacing(const Entry& from, const Entry& to, const std::optional<std::string>& replacing);
    void syncFolder(const Held& folder, bool full) noexcept;
    // Deletes the unfinished parts named in `unfinished_`; with heldLock_ held, so it
    // walks from the backup folder without holding what it opens.
    void removeUnfinished() noexcept;
    void countFullSync();
    // Counts a sealed part's bytes, in whole allocation units, against the free bytes last asked.
    void countWritten(int64_t size);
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
    // The volume's free bytes as last asked, when, and what the parts wrote since: the
    // room a job reserves is asked per job, the volume at most every `freeFresh`.
    struct FreeRoom {
        int64_t bytes = 0;
        std::chrono::steady_clock::time_point at;
        bool known = false;
    };
    FreeRoom free_;                                            // guarded by heldLock_
    std::atomic<int64_t> writtenSince_ = 0;                    // bytes written by parts since free_.at
    mutable std::mutex foldersLock_;
    std::map<std::vector<std::string>, Held> folders_;        // guarded by foldersLock_
    std::string partPrefix_;                                   // the UUID's groups but the last
    uint64_t partBase_ = 0;                                    // the UUID's last group
    std::atomic<uint64_t> partsMade_ = 0;
    int lockFd_ = -1;  // the open lock file while the folder is taken; guarded by heldLock_
    DrivePaths paths_;
    DriveHasher hasher_;
    HashMemo memo_;
    HashAhead ahead_;  // last: stopped and joined before anything it uses goes
};

// One file being written. Its lock serialises write, seal and close.
class FileDriveWriter::Part final : public DrivePart {
public:
    Part(Token, std::string path, std::shared_ptr<FileDriveWriter> writer, Held folder, int fd, bool readsBackEarly);
    ~Part() override;
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    void write(ByteView bytes) override;
    const std::string& path() const { return path_; }

private:
    friend class FileDriveWriter;
    void close() noexcept;
    // The part file in the folder it was made in.
    Entry entry() const { return Entry{.folder = folder_, .name = path_.substr(path_.rfind('/') + 1)}; }
    // Writes all the bytes at the end of the file and adds them to the hash and size.
    void append(ByteView bytes);
    // Starts the write-back of the whole windows written since the last, and hands them to
    // the early read-back. Never fails: without it the seal reads everything back itself.
    void sendOut() noexcept;

    const std::string path_;
    const std::shared_ptr<FileDriveWriter> writer_;
    const Held folder_;  // the parts folder it was made in, kept open until the part goes (before its writer)
    std::mutex lock_;
    int fd_;                // guarded by lock_; -1 once closed
    larkspur::Sha256 sha_;  // guarded by lock_
    int64_t size_ = 0;      // guarded by lock_
    bool sending_;          // whether whole windows still go out early; guarded by lock_
    int64_t sent_ = 0;      // the bytes whose write-back was started; guarded by lock_
    std::unique_ptr<EarlyReadBack> early_;  // started with the first window; guarded by lock_
};

}  // namespace orrery
