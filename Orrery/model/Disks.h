#pragma once
// How the model reaches the volumes and drives: opening a run's drive writer, what a folder's
// volume is and how much room it has, where it is mounted, and the startup disk.
#include "OrreryCore/destination/DriveUse.h"
#include "OrreryCore/model/Drive.h"
#include "drive-and-files/VolumeFacts.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace orrery {

class Disks {
public:
    using Path = std::filesystem::path;
    // A folder's verdict, the name of its volume (none when it cannot be read) and which
    // volume it is (none where that is not known).
    struct Verdict {
        DriveUse use;
        std::optional<std::string> volumeName;
        std::optional<VolumeFacts::Identity> volumeId;
    };

    virtual ~Disks() = default;

    // Opens the drive writer of a run; throws what opening throws.
    virtual std::shared_ptr<DriveWriter> open(const Path& folder) = 0;
    // None when the folder's volume cannot be read.
    virtual std::optional<Verdict> verdict(const Path& folder) = 0;
    // Which volume a folder the backup reads lies on; none when that cannot be read.
    virtual std::optional<VolumeFacts::Identity> volumeOf(const Path& folder) = 0;
    virtual std::optional<int64_t> freeSpace(const Path& path) = 0;
    virtual int64_t allocationUnit(const Path& path) = 0;
    virtual std::optional<Path> mountPath(const Path& folder) = 0;
    virtual bool onStartupDisk(const Path& folder) = 0;
    // The free bytes of the disk that holds the home folder; may be called on a worker.
    virtual int64_t startupFree() = 0;
};

}  // namespace orrery
