#pragma once
// Volumes and drives for tests: a usable drive named "Drive" with room to spare, on no mount
// point and not the startup disk, until the test changes what it holds. Opening a drive
// throws unless the test says how to open one.
#include "Orrery/model/SystemDisks.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace orrery {

class HeldDisks final : public Disks {
public:
    // Opens a run's drive writer; without it, opening throws `refusal`.
    std::function<std::shared_ptr<DriveWriter>(const Path& folder)> opens;
    std::string refusal = "no drive in tests";
    // The verdict on every folder.
    std::optional<Verdict> drive = Verdict{.use = DriveUse::usable(), .volumeName = "Drive"};
    // Where the verdict turns on the folder or on the moment it is asked; none: `drive`.
    std::function<std::optional<Verdict>(const Path& folder)> judge;
    std::map<Path, std::optional<VolumeFacts::Identity>> volumes;
    // Whether a folder not in `volumes` lies where the system says (else on none).
    bool systemVolumes = true;
    std::optional<int64_t> free = 1'000'000'000'000;
    int64_t unit = 4096;
    std::optional<Path> mount;
    bool systemMounts = false;  // whether mount points are the system's (else `mount`)
    // Where the volume holding a folder is mounted, for the folders named here.
    std::map<Path, std::optional<Path>> mounts;
    bool startupDisk = false;
    int64_t startupRoom = 100'000'000'000;

    std::shared_ptr<DriveWriter> open(const Path& folder) override {
        if (!opens) throw std::runtime_error(refusal);
        return opens(folder);
    }
    std::optional<Verdict> verdict(const Path& folder) override { return judge ? judge(folder) : drive; }
    std::optional<VolumeFacts::Identity> volumeOf(const Path& folder) override {
        if (const auto found = volumes.find(folder); found != volumes.end()) return found->second;
        return systemVolumes ? system_.volumeOf(folder) : std::nullopt;
    }
    std::optional<int64_t> freeSpace(const Path&) override { return free; }
    int64_t allocationUnit(const Path&) override { return unit; }
    std::optional<Path> mountPath(const Path& folder) override {
        if (const auto found = mounts.find(folder); found != mounts.end()) return found->second;
        return systemMounts ? system_.mountPath(folder) : mount;
    }
    bool onStartupDisk(const Path&) override { return startupDisk; }
    int64_t startupFree() override { return startupRoom; }

private:
    SystemDisks system_;  // what the system says, where the test asks for it
};

}  // namespace orrery
