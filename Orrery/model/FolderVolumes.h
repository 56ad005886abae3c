#pragma once
// Where each folder the backup reads (the photo library's, a file source's) lay when a run
// last found something in it: the volume and where that volume was mounted, stored under
// "folderVolumes". A disk that is not mounted leaves its mount point behind, a folder of the
// disk beneath: read as it is, the library would be one of no photos (or of the one
// screenshot saved there since) and a run would set every copy aside. Such a folder is not
// there. Another volume mounted where the remembered one was, or inside it (a library moved
// whole to a new disk), is read, and the run that finds something there remembers it. Main
// thread only; the disks are read by the looks it makes, on a worker.
#include "Orrery/model/Disks.h"
#include "LarkspurKit/JsonFwd.h"
#include "drive-and-files/SystemCalls.h"
#include "drive-and-files/VolumeFacts.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace larkspur {
class UserDefaults;
}

namespace orrery::hub {

class FolderVolumes {
public:
    using Path = std::filesystem::path;
    using Identity = VolumeFacts::Identity;

    // The volume a folder lies on and where that volume is mounted (the folder or one above
    // it); no mount point where it could not be read, nor in what was stored before it was kept.
    struct Place {
        Identity volume;
        std::optional<std::string> mountPoint;
        friend bool operator==(const Place&, const Place&) = default;
    };

    // What lies at a folder's path, as against where a run last found something in it.
    enum class Standing {
        // The folder to read: where it was, at its place, or never found anywhere yet.
        there,
        // Nothing but hidden names where the volume it lay on is no longer mounted: what a
        // disk that is not mounted leaves behind.
        away,
        // Something where the volume it lay on is no longer mounted: the folder put back on
        // the disk beneath, or a file saved into the bare mount point. Only the user can tell;
        // until they do it is not read.
        unsure,
    };

    struct Needs {
        larkspur::UserDefaults& defaults;
        // Tells the volume a folder lies on and where it is mounted.
        std::shared_ptr<Disks> disks;
        std::shared_ptr<SystemCalls> calls;
    };
    // Restores what was remembered from the stored key.
    explicit FolderVolumes(Needs needs);

    // A look at what lies at `folder`, to run on a worker, that holds what it reads with:
    // `there` also for a folder whose place cannot be read or that cannot be listed (those
    // are not there, or a matter of access).
    std::function<Standing()> standingLook(const Path& folder) const;
    // A look at where `folder` lies, to run on a worker: none when its volume cannot be read.
    std::function<std::optional<Place>()> placeLook(const Path& folder) const;
    // Where `folder` lies now; none when its volume cannot be read. Reads the disk.
    static std::optional<Place> placeOf(Disks& disks, const Path& folder);
    // Whether `folder` holds a name that is not hidden. Reads the disk.
    static bool holdsSomething(SystemCalls& calls, const Path& folder);
    // A run found something in `folder`, at the place it lay as the run started; the user
    // took the folder as it is, at the place a look found it.
    void found(const Path& folder, const Place& place);
    // How many photos and videos the library's folder held as the last run that found
    // them there ended; none before that was counted. What lies there while it is unsure
    // is told against it, so that a screenshot saved into a bare mount point does not look
    // like the library put back. Stored under "folderItems".
    std::optional<int64_t> itemsFound(const Path& folder) const;
    void counted(const Path& folder, int64_t items);

private:
    Needs needs_;
    // By the folder's path as the application names it.
    std::map<std::string, Place> places_;
    std::map<std::string, int64_t> items_;
};

// A place as stored: the volume's members, and its mount point where known.
void to_json(larkspur::Json& json, const FolderVolumes::Place& place);
void from_json(const larkspur::Json& json, FolderVolumes::Place& place);

}  // namespace orrery::hub
