#pragma once
// What a walk of a Pictures folder went by, kept so that a later look can tell whether a
// walk would now find anything else: the same names listed in the same order in every
// folder walked, the same status of every name the walk asked about (its kind, and for a
// file its size, modification time and inode) and the same subfolders opened. When every
// answer is the same, a walk would take the same files and folders with the same
// identifiers, and what was made of the last walk still stands. The look makes the walk's
// system calls again (a listing of each folder, a status of each file) and none of its work
// on names, nor the index's reading nor the model's making that follow a walk.
//
// A folder whose list changed in any way (a file added, removed or renamed, hidden ones
// too) or a file whose status changed is a difference: the caller walks again. The lists
// are compared in the walk's order; the statuses, a system call each and tens of thousands
// in a large tree, are asked a batch at a time on several threads.
//
// Where only statuses differ (photos rewritten in place, their lists as they were), the
// look can also tell which: the caller then makes what the walk would make from the last
// walk's findings with those files read again, rather than walking every folder again.
#include "platform/photos/PicturesWalk.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::photos {

class PicturesRecheck : public PicturesWalk::Witness {
public:
    void listed(std::string_view raw, unsigned char type) override;
    void status(const struct stat* status) override;
    void listEnded() override;
    void entered(std::string_view raw, bool opened) override;
    void left() override;

    // How much of the walk's answers a look asks again.
    enum class Look : uint8_t {
        everything,  // every listing and every status the walk asked for
        // Every listing, and a status only where the listing gave no type: the same files
        // are taken, though their bytes may have changed.
        listings,
    };

    // Whether walking the folder open as `folder` now would get the answers the walk this
    // witnessed got, as far as `look` asks.
    bool unchanged(int folder, Look look = Look::everything) const;

    // A status the walk asked for, as the system answers it now.
    struct Status {
        bool found = false;
        uint32_t format = 0;     // the file type bits
        int64_t size = 0;        // of a regular file
        int64_t modifiedNs = 0;  // of a regular file
        uint64_t inode = 0;      // of a regular file
    };
    // A name whose status is now another than the walk's.
    struct Changed {
        std::string path;  // relative to the folder walked, its names as stored joined by "/"
        size_t step = 0;   // which answer of the walk it replaces
        Status now;
    };
    // The names whose status changed, in the walk's order, when every listing and every
    // subfolder opened is as the walk found them (empty when nothing changed); none when a
    // listing or a subfolder differs, which only a walk can follow.
    std::optional<std::vector<Changed>> changedStatuses(int folder) const;
    // Takes the statuses of `changed` as the walk's answers from now on.
    void accept(const std::vector<Changed>& changed);

private:
    struct Step {
        enum class Kind : uint8_t { listed, listEnded, entered, left };
        enum class Status : uint8_t { notAsked, missing, found };
        Kind kind = Kind::listed;
        unsigned char type = 0;  // of a listed name, as listed
        Status status = Status::notAsked;
        bool opened = false;     // of a subfolder entered
        uint32_t format = 0;     // the status's file type bits
        int64_t size = 0;        // of a regular file
        int64_t modifiedNs = 0;  // of a regular file
        uint64_t inode = 0;      // of a regular file
        std::string raw;
    };

    class Statuses;
    // Replays the walk of the folder open as `folder` (at `path`) from `at`, up to its
    // `left`: its lists at once, the statuses through `statuses`, which may ask them later.
    bool same(int folder, const std::string& path, size_t& at, Look look, Statuses& statuses) const;
    // Whether `status` is the answer `step` recorded.
    static bool sameStatus(const Step& step, const struct stat* status);
    static Status statusOf(const struct stat* status);

    std::vector<Step> steps_;
};

}  // namespace platform::photos
