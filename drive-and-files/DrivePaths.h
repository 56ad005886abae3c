#pragma once
// The drive writer's paths: a relative path of the backup split and checked, and the folder
// it names reached from the backup folder's descriptor, never through a link.
//
// Every descriptor opened on the way is held through a DescriptorHolder (the writer), which
// can point them all at /dev/null when the drive is let go, and which says whether the
// drive is still there: a failure is `gone` whenever the drive left, whatever the error.
#include "OrreryCore/model/Drive.h"
#include "drive-and-files/SystemCalls.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orrery {

// The folder that holds the parts being written, below the backup folder.
inline constexpr const char* partFolder = "Backup info/In progress";

// The system error number as a drive failure: gone for the device leaving, full for no
// room, otherwise the system's own text.
DriveFailure driveFailure(int errorNumber);
// The same for a call that worked in `folder`, the system's text after the folder's name:
// "can't write in <folder>: <system text>".
DriveFailure driveFailureIn(int errorNumber, const std::string& folder);

// `name` inside `folder`, both full paths ("/" + name inside the root).
std::string joinedPath(const std::string& folder, const std::string& name);

// What registers the descriptors a drive's paths open, and knows whether the drive is there.
class DescriptorHolder {
public:
    virtual ~DescriptorHolder() = default;
    // Registers `fd`; false once the drive was let go (the caller closes it).
    virtual bool hold(int fd) = 0;
    // Unregisters and closes `fd`.
    virtual void closeHeld(int fd) noexcept = 0;
    // Throws DriveError(gone) when the drive left.
    virtual void checkPresent() = 0;
};

// A descriptor registered with its holder, unregistered and closed when its last Held goes,
// with the full path it was opened at (for hooks, logs and remembered hashes; never to open
// anything). A copy shares the descriptor: a folder kept for a batch is lent to each part's
// operation, and stays open while one of them still works in it.
class Held {
public:
    Held(DescriptorHolder& holder, int fd, std::string path)
        : open_(std::make_shared<Open>(holder, fd)), path_(std::move(path)) {}
    int fd() const { return open_ ? open_->fd : -1; }
    const std::string& path() const { return path_; }

private:
    struct Open {
        Open(DescriptorHolder& holder, int fd) : holder(holder), fd(fd) {}
        ~Open() {
            if (fd >= 0) holder.closeHeld(fd);
        }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;

        DescriptorHolder& holder;
        const int fd;
    };

    std::shared_ptr<const Open> open_;  // none once moved from
    std::string path_;
};

// A name inside a folder of the backup that is held open.
struct Entry {
    Held folder;
    std::string name;

    std::string path() const { return joinedPath(folder.path(), name); }
};

class DrivePaths {
public:
    struct Split {
        std::vector<std::string> folder;
        std::string name;
    };

    // Paths below `root` (no trailing slash), reached through `calls`; both outlive this.
    DrivePaths(std::string root, SystemCalls& calls, DescriptorHolder& holder);
    DrivePaths(const DrivePaths&) = delete;
    DrivePaths& operator=(const DrivePaths&) = delete;

    // The folder names of a relative path, empty ones dropped; refuses NUL, "." and "..".
    static std::vector<std::string> splitFolder(const std::string& path);
    // The same for a file: its folder's names and its own, which must name an entry.
    static Split splitFile(const std::string& path);
    // Refuses, with a failure that names it, a path whose full path the system cannot take.
    void refuseOverlong(const std::string& path) const;

    // The folder of the backup at `pieces`, reached from the backup folder's descriptor and
    // never through a link: an existing one in one call where the system can, else one name
    // at a time; missing folders are made when `create`.
    Held resolve(const std::vector<std::string>& pieces, bool create);
    // The file at `path`, which exists and is no link; fails `missing` otherwise.
    Entry existingFile(const std::string& path);
    // The part file at `partPath` in its folder.
    Entry partEntry(const std::string& partPath);

    // A descriptor held until its Held goes; none, with errno set, when `fd` is -1 or the
    // holder let go (ENODEV).
    std::optional<Held> keep(int fd, std::string path);
    // Opens `name` inside the folder open at `folder` (whose full path with the name is
    // `path`) and holds it; none, with errno set, when it cannot be opened or held.
    std::optional<Held> openHeld(int folder, const std::string& name, std::string path, int flags, mode_t mode = 0);
    // Opens `name` inside the folder open at `folder` for reading, without touching its
    // access time where the system allows it; none, with errno set, on failure.
    std::optional<Held> openToRead(int folder, const std::string& name, std::string path);
    // The file opened for reading and held; fails as the open failed.
    Held openFile(const Entry& file);

    void checkPresent() { holder_.checkPresent(); }
    // The system error number as a DriveError, `gone` when the drive left.
    [[noreturn]] void fail(int errorNumber);
    // The same for a call that made or renamed an entry in `folder`: a refusal (no
    // permission, a read-only volume) names the folder ("can't write in <folder>: <system
    // text>"), so that one cause behind many files shows where it lies.
    [[noreturn]] void failIn(int errorNumber, const std::string& folder);

private:
    const std::string root_;
    SystemCalls& calls_;
    DescriptorHolder& holder_;
    std::atomic<bool> noBeneath_ = false;  // whether the system lacks the one-call open of a path
};

}  // namespace orrery
