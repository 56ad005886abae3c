#pragma once
// The volumes and drives as this computer tells them: the volume facts of the mount table,
// the startup disk, and drive writers over the file system. A folder's verdict is judged
// against the home folder it is given, else the user's as it is at the moment of asking.
#include "Orrery/model/Disks.h"

#include <optional>
#include <string>

namespace orrery {

class SystemDisks : public Disks {
public:
    SystemDisks() = default;
    explicit SystemDisks(std::string home) : home_(std::move(home)) {}

    std::shared_ptr<DriveWriter> open(const Path& folder) override;
    std::optional<Verdict> verdict(const Path& folder) override;
    std::optional<VolumeFacts::Identity> volumeOf(const Path& folder) override;
    std::optional<int64_t> freeSpace(const Path& path) override;
    int64_t allocationUnit(const Path& path) override;
    std::optional<Path> mountPath(const Path& folder) override;
    bool onStartupDisk(const Path& folder) override;
    int64_t startupFree() override;

private:
    std::string home() const;

    std::optional<std::string> home_;
};

}  // namespace orrery
