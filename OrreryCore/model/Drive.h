#pragma once
// The engine's ports to the backup folder on the drive.
//
// Paths are relative to the backup folder, components separated by "/". Every operation
// that can fail throws DriveError (gone whenever the drive has left) or, where a callback
// asks it to stop, Cancelled.
//
// Threads: one reader or writer serves all of a run's threads (the run's task, its jobs,
// its read-back and hashing helpers). Every operation may be called from any thread and
// overlap any other, each acting as if alone; an implementation guards what it shares.
// Nothing orders calls from different threads: a caller that needs an order (a part
// sealed before it is placed) makes its calls in that order on its own. A part is written
// by one thread at a time, in order, and sealed, placed or discarded only after its last
// write returned. Callbacks given to an operation (`isCancelled`) run on the calling
// thread, before the operation returns. Holding the folder (lockFolder) belongs to the
// writer, not to a thread: any thread may let it go.
#include "LarkspurKit/Date.h"
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/Bytes.h"
#include "OrreryCore/model/Failures.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orrery {

using larkspur::Date;

// A part file after it was flushed and its hash finished.
struct Sealed {
    int64_t size = 0;
    std::string sha256;  // 64 lower-case hexadecimal digits

    // Every byte of a digest as two lower-case hexadecimal digits, without separator.
    static std::string hex(const larkspur::Sha256::Digest& digest) { return larkspur::Sha256::hex(digest); }

    friend bool operator==(const Sealed&, const Sealed&) = default;
};

// One file being written. The writer and the job that fills it hold the same object.
class DrivePart {
public:
    virtual ~DrivePart() = default;
    // Appends the bytes, in call order, and adds them to the part's hash and size.
    virtual void write(ByteView bytes) = 0;
};

using PartHandle = std::shared_ptr<DrivePart>;

// Listing and reading the backup folder.
class DriveReader {
public:
    virtual ~DriveReader() = default;

    // Every regular file under the backup folder, sorted ascending; entries whose names
    // begin with "." (with their contents) and the top-level "Backup info" are skipped.
    virtual std::vector<std::string> listFiles() = 0;

    // SHA-256 of the file's content; absent when nothing is at the path. `isCancelled` is
    // asked before each read of the file; when it answers true the call throws Cancelled.
    virtual std::optional<std::string> sha256(const std::string& path,
                                              const std::function<bool()>& isCancelled = {}) = 0;

    // The same hash, asked only to learn whether the file changed since it was written: the
    // bytes may come from memory rather than from the medium.
    virtual std::optional<std::string> currentSha256(const std::string& path) { return sha256(path); }

    // Tells that currentSha256 will soon be asked for these paths, in this order: a reader
    // may start hashing them meanwhile. Changes nothing on the drive and never fails.
    virtual void hashAhead(const std::vector<std::string>& /*paths*/) noexcept {}

    // The status of the regular file at the path as a token that proves it unchanged: a
    // later call gives the same token only while nothing changed, replaced or removed the
    // file. With `sha256`, only when this reader hashed the file to it and the file kept the
    // status it had then. None wherever a status cannot prove that (a volume whose times are
    // coarse, a change too recent for the next one to move them), on any failure, and by
    // default. Reads no byte of the file.
    virtual std::optional<std::string> settledStamp(const std::string& /*path*/,
                                                    const std::optional<std::string>& /*sha256*/) {
        return std::nullopt;
    }

    // Whether anything (a link included, not followed) is at the path.
    virtual bool exists(const std::string& path) = 0;

    // The entry names of a folder; empty when the folder does not exist.
    virtual std::set<std::string> names(const std::string& folder) = 0;

    // The size of a regular file at the path; absent when there is none.
    virtual std::optional<int64_t> size(const std::string& path) = 0;

    // The longest name, in bytes, that one component of a path may have on the drive's file
    // system. Asked before any name is made; never fails.
    virtual int64_t nameLimit() const = 0;
};

// Writing into the backup folder.
class DriveWriter : public DriveReader {
public:
    // Bytes available to the user on the volume, now.
    virtual int64_t freeBytes() = 0;

    // The volume's block size: every file occupies a whole number of them.
    virtual int64_t allocationUnit() const = 0;

    // A new empty file under a unique name in "Backup info/In progress".
    virtual PartHandle makePart() = 0;

    // The same for a part that will be sealed with sealFully: the writer may send its bytes
    // to the medium and read them back while later ones are still being written. The
    // guarantees of sealFully stay whole.
    virtual PartHandle makeReadBackPart() { return makePart(); }

    // Flushes the part to the medium, finishes its hash, closes it, reads it back, and
    // fails with readBack when the hash read back differs.
    virtual Sealed sealFully(const PartHandle& part) = 0;

    // Flushes the part with an ordinary flush, finishes its hash and closes it.
    virtual Sealed seal(const PartHandle& part) = 0;

    // A full flush of the drive; "no full flush" (other) where the file system has none.
    virtual void fullSync() = 0;

    // Reads the sealed part back; readBack when its SHA-256 differs from `sealed`'s.
    virtual void verify(const PartHandle& part, const Sealed& sealed) = 0;

    // Gives the part its final name, making missing folders. Never replaces a different
    // file: an existing file is replaced only when `replacing` is its SHA-256 and it did not
    // change while hashed; otherwise exists. With a date, sets the file's dates. Then
    // flushes the folder, fully when `fullSync` is true.
    virtual void place(const PartHandle& part, const std::string& path, std::optional<Date> modified,
                       const std::optional<std::string>& replacing, bool fullSync) = 0;

    // Closes the part and deletes its file. Never fails.
    virtual void discard(const PartHandle& part) noexcept = 0;

    // Moves a file, making missing folders; never replaces (exists); a missing source
    // fails with missing. The destination folder is fully flushed.
    virtual void move(const std::string& from, const std::string& to) = 0;

    // Sets the file's dates, held within the range the volume can store.
    virtual void setDate(Date date, const std::string& path) = 0;

    // Writes a whole file through a part, a full seal with read-back and place; exclusive
    // when `replacing` is absent. On any failure the part is discarded.
    virtual void write(ByteView bytes, const std::string& path, const std::optional<std::string>& replacing) = 0;

    // Takes the backup folder for this writer alone until unlockFolder: it makes "Backup
    // info" when missing and holds a lock on a file in it, which the system lets go when the
    // process ends, however it ends. Fails with other(Words::folderBusy()) while another
    // writer (in this process or another) holds it, this one included, and with other "can't
    // write in <folder>: <system text>" when the file cannot be made (full and gone as ever).
    virtual void lockFolder() = 0;
    // Lets the folder go. Never fails; nothing when it is not held.
    virtual void unlockFolder() noexcept = 0;

    // Deletes every leftover part of "Backup info/In progress"; how many it deleted.
    virtual int64_t clearInProgress() = 0;

    // Deletes an older photo-details file only when its content still has `sha256`.
    virtual bool removeDetailsFile(const std::string& path, const std::string& sha256) = 0;

    // Removes the folder when it holds only entries whose names begin with ".", and its
    // "._" companion beside it; true when removed.
    virtual bool removeFolderIfEmpty(const std::string& path) = 0;

    // Removes what stands at the path when it is neither a file nor a folder (a link, a
    // pipe, a device, a socket), without following or opening it, so that a record can take
    // its name; true when it removed something. Never fails.
    virtual bool removeNonFile(const std::string& /*path*/) noexcept { return false; }
};

}  // namespace orrery
