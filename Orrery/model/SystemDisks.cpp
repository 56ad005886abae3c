/*
 * Answers what Disks asks by handing the folder's path to VolumeFacts, the startup disk check or
 * FileDriveWriter. Nothing found out is cached here, so an answer holds only for the moment of
 * asking.
 */
#include "Orrery/model/SystemDisks.h"

#include "Orrery/system/StartupDisk.h"
#include "drive-and-files/FileDriveWriter.h"

#include "LarkspurKit/XdgFolders.h"

#include <stdexcept>

namespace orrery {

namespace {

// The home folder by the one rule of the user's folders: $HOME, else the password database.
std::string homeFolder() {
    try {
        return larkspur::XdgFolders::home().string();
    } catch (const std::runtime_error&) {
        return "";  // no home folder at all, so no cloud folder inside it
    }
}

}  // namespace

// A home folder given to the constructor wins even when it is empty; only without one is the
// user's looked up.
std::string SystemDisks::home() const { return home_ ? *home_ : homeFolder(); }

std::shared_ptr<DriveWriter> SystemDisks::open(const Path& folder) { return FileDriveWriter::open(folder.string()); }

std::optional<Disks::Verdict> SystemDisks::verdict(const Path& folder) {
    auto use = VolumeFacts::use(folder.string(), home());
    if (!use) return std::nullopt;
    return Verdict{.use = use->use, .volumeName = use->volume, .volumeId = use->identity};
}

std::optional<VolumeFacts::Identity> SystemDisks::volumeOf(const Path& folder) {
    return VolumeFacts::identity(folder.string());
}

std::optional<int64_t> SystemDisks::freeSpace(const Path& path) { return VolumeFacts::freeBytes(path.string()); }

// An unknown unit is answered as 1, so that rounding 4097 bytes up to whole units leaves 4097.
int64_t SystemDisks::allocationUnit(const Path& path) { return VolumeFacts::allocationUnit(path.string()).value_or(1); }

std::optional<Disks::Path> SystemDisks::mountPath(const Path& folder) {
    auto mount = VolumeFacts::mountPath(folder.string());
    if (!mount) return std::nullopt;
    return Path(*mount);
}

bool SystemDisks::onStartupDisk(const Path& folder) { return orrery::onStartupDisk(folder); }

// Asked of the home folder's volume; space that cannot be read counts as none.
int64_t SystemDisks::startupFree() { return VolumeFacts::freeBytes(home()).value_or(0); }

}  // namespace orrery
