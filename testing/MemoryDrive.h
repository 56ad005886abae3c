#pragma once
// A backup folder held in memory, for tests: a DriveWriter (and so a DriveReader) that
// keeps the real writer's contract, with free room, dates, failures and a leaving drive
// under the test's control.
//
// What it keeps as the file writer does:
// - parts are files "Backup info/In progress/<UUID>.part" until placed or discarded;
// - placing and moving never replace a file, except that `place` replaces a regular file
//   whose SHA-256 equals `replacing`;
// - the folder part of a path is resolved piece by piece (empty pieces dropped): "." or
//   ".." fails with other "not a path in the backup: <path>", an existing piece that is
//   not a folder (a link included) with other "not a folder of the backup: <root>/<piece
//   path>", a missing folder is made where the operation makes folders and is `missing`
//   (or the declining answer) where it does not;
// - placing or moving to a path with a name longer than the name limit (255 bytes unless
//   set) fails with other "File name too long", as the system fails it;
// - listing skips names beginning with "." and the top-level "Backup info", sorted;
// - every file occupies whole allocation units, and a part write that needs more room
//   than is free fails with `full`;
// - after `leave()` every operation fails with `gone` (`discard` never fails);
// - `lockFolder` makes "Backup info" (no lock file: the folder's files stay as the test
//   made them) and fails with other(Words::folderBusy()) while the folder is taken, by
//   this drive or by the other holder `takeElsewhere` stands for.
//
// Misuse that the engine must never commit (writing to a sealed part, sealing twice,
// placing a part that was not sealed) throws std::logic_error, so that it shows as a bug
// instead of passing for a drive failure.
//
// Thread-safe: every operation, parts' writes included, runs under one lock.
#include "OrreryCore/model/Drive.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orrery::test {

// The operations of the drive that can fail, for injecting failures and reading the log.
enum class DriveOp {
    listFiles,
    sha256,
    exists,
    names,
    size,
    freeBytes,
    makePart,
    partWrite,
    sealFully,
    seal,
    fullSync,
    verify,
    place,
    move,
    setDate,
    write,
    clearInProgress,
    removeDetailsFile,
    removeFolderIfEmpty,
    discard,  // logged only: it never fails
    lockFolder,
    unlockFolder,  // logged only: it never fails
};

std::string_view driveOpName(DriveOp op);

// One call made to the drive: the operation and the path it was given (the part's path
// for part operations; empty where there is none; "from -> to" for a move), and for a
// place whether it asked for a full flush of the folder.
struct DriveCall {
    DriveOp op;
    std::string path;
    bool fullSync = false;

    friend bool operator==(const DriveCall&, const DriveCall&) = default;
};

class MemoryDrive : public DriveWriter {
public:
    // The folder where parts are made.
    static constexpr std::string_view partFolder = "Backup info/In progress";

    // `root` is the backup folder's notional full path, used only in the texts of
    // "not a folder of the backup: " failures.
    explicit MemoryDrive(std::string root = "/media/backup/Photos");
    ~MemoryDrive() override;
    MemoryDrive(const MemoryDrive&) = delete;
    MemoryDrive& operator=(const MemoryDrive&) = delete;

    // ---- Setting the scene (never fails, never logged, never counts room) ----

    // Puts a file with these bytes at the path, making its folders; replaces what was there.
    MemoryDrive& putFile(const std::string& path, std::string_view bytes, std::optional<Date> modified = {});
    // Makes a folder and its parents.
    MemoryDrive& putFolder(const std::string& path);
    // Puts a symbolic link (never followed) at the path, making its folders.
    MemoryDrive& putLink(const std::string& path, const std::string& target = "elsewhere");
    // Removes whatever is at the path, with everything under it; true when something was there.
    bool remove(const std::string& path);
    // Free room on the volume, now; it shrinks as parts grow and grows as files go.
    MemoryDrive& setFreeBytes(int64_t bytes);
    // The volume's block size (4096 unless set): every file occupies a whole number of them.
    MemoryDrive& setAllocationUnit(int64_t bytes);
    // The longest name, in bytes, the file system takes (255 unless set).
    MemoryDrive& setNameLimit(int64_t bytes);
    // The range of dates the volume can store; dates outside are brought to its ends.
    MemoryDrive& setDateRange(Date earliest, Date latest);
    // Whether the file system offers a full flush (it does unless set); without one,
    // `fullSync` fails with other "no full flush".
    MemoryDrive& setFullFlush(bool supported);

    // Another writer takes the folder, or lets it go (as its process ends).
    MemoryDrive& takeElsewhere(bool taken = true);
    // Whether this drive holds its folder now.
    bool folderLocked() const;

    // The n-th call (counting from 1, every call of that operation counted) fails with
    // `failure` before it changes anything.
    MemoryDrive& failCall(DriveOp op, int64_t nth, DriveFailure failure);
    // Every call from the n-th on fails with `failure`.
    MemoryDrive& failFrom(DriveOp op, int64_t nth, DriveFailure failure);
    // Every call of the operation on exactly this path fails with `failure`.
    MemoryDrive& failAt(DriveOp op, std::string path, DriveFailure failure);
    // The drive leaves at its n-th call of any kind (counting from 1): that call and every
    // later one fail with `gone`.
    MemoryDrive& leaveAtCall(int64_t nth);
    // The drive leaves: from now on every operation fails with `gone`.
    void leave();

    // ---- Looking at the drive ----

    // The bytes of the regular file at the path; absent when there is none.
    std::optional<std::string> bytes(const std::string& path) const;
    // Every regular file, "Backup info" and hidden ones included, with its bytes.
    std::map<std::string, std::string> files() const;
    // The date recorded for the file (set by place, setDate or putFile); absent when none.
    std::optional<Date> date(const std::string& path) const;
    // Whether a folder is at the path.
    bool isFolder(const std::string& path) const;
    // The paths of the part files now in "Backup info/In progress".
    std::vector<std::string> partFiles() const;
    // Every call made so far, in order.
    std::vector<DriveCall> calls() const;
    // How many calls of the operation were made.
    int64_t callCount(DriveOp op) const;
    // Bytes now occupied by files, in whole allocation units.
    int64_t usedBytes() const;

    // ---- DriveReader ----
    std::vector<std::string> listFiles() override;
    std::optional<std::string> sha256(const std::string& path, const std::function<bool()>& isCancelled = {}) override;
    bool exists(const std::string& path) override;
    std::set<std::string> names(const std::string& folder) override;
    std::optional<int64_t> size(const std::string& path) override;
    int64_t nameLimit() const override;

    // ---- DriveWriter ----
    int64_t freeBytes() override;
    int64_t allocationUnit() const override;
    PartHandle makePart() override;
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
    void lockFolder() override;
    void unlockFolder() noexcept override;
    int64_t clearInProgress() override;
    bool removeDetailsFile(const std::string& path, const std::string& sha256) override;
    bool removeFolderIfEmpty(const std::string& path) override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace orrery::test
