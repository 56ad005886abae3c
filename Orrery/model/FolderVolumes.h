#pragma once
// The volume each folder the backup reads (the photo library's, a file source's) lay on when
// a run last found something in it, stored under "folderVolumes". A disk that is not
// mounted leaves its mount point behind, an empty folder of the disk beneath: read as it
// is, the library would be one of no photos and a run would set every copy aside. Such a
// folder is not there. A folder on another volume that holds something (a library moved to
// a new disk) is read, and the run that finds something there remembers its volume. Main
// thread only.
#include "Orrery/model/Disks.h"
#include "drive-and-files/SystemCalls.h"
#include "drive-and-files/VolumeFacts.h"

#include <filesystem>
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

    struct Needs {
        larkspur::UserDefaults& defaults;
        // Tells the volume a folder lies on.
        std::shared_ptr<Disks> disks;
        std::shared_ptr<SystemCalls> calls;
    };
    // Restores what was remembered from the stored key.
    explicit FolderVolumes(Needs needs);

    // Whether `folder` is there only as what a disk that is not mounted leaves behind: it
    // lies on another volume than the one a run last found something in it on, and holds
    // nothing but hidden names. False for a folder remembered on no volume, one whose volume
    // cannot be read or that cannot be listed (those are not there, or a matter of access).
    bool away(const Path& folder) const;
    // The volume `folder` lies on now; none when it cannot be read.
    std::optional<Identity> volumeOf(const Path& folder) const;
    // Whether `folder` holds a name that is not hidden.
    bool holdsSomething(const Path& folder) const;
    // A run found something in `folder`, on the volume it lay on as the run started.
    void found(const Path& folder, const Identity& volume);

private:
    Needs needs_;
    // By the folder's path as the application names it.
    std::map<std::string, Identity> volumes_;
};

}  // namespace orrery::hub
