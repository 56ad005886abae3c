/*
 * Turns a warning that a volume is about to be unmounted into a call of letGo on the writers using
 * it. Writers register through add and are held weakly; a warning arrives in approve, which works
 * out the volume's key and passes it to release. The list's lock covers only access to the list,
 * not the letting go.
 */
#include "drive-and-files/EjectApproval.h"

#include "drive-and-files/MountTable.h"
#include "drive-and-files/SystemCalls.h"

#include <fcntl.h>

#include <algorithm>

namespace orrery {

int nullDescriptor() {
    // Opened once and kept for the life of the process; a failed open is kept as well, so -1 stays
    // -1.
    static const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    return fd;
}

EjectApproval& EjectApproval::shared() {
    static EjectApproval instance(platform::liveUnmountWarnings());
    return instance;
}

EjectApproval::EjectApproval(std::unique_ptr<platform::UnmountWarnings> warnings) : warnings_(std::move(warnings)) {
    nullDescriptor();
    if (warnings_) warnings_->start([this](const platform::UnmountWarning& warning) { approve(warning); });
}

EjectApproval::~EjectApproval() {
    // Stop the source first: its handler reaches into this object.
    warnings_.reset();
}

void EjectApproval::add(const std::shared_ptr<Releasable>& writer) {
    std::scoped_lock guard(lock_);
    // Dropping dead entries at each registration keeps the list from growing with every writer
    // ever opened.
    std::erase_if(writers_, [](const std::weak_ptr<Releasable>& entry) { return entry.expired(); });
    writers_.push_back(writer);
}

void EjectApproval::release(const std::string& volumeKey) {
    // An empty key names no volume, yet would equal the key of a writer that has none.
    if (volumeKey.empty()) return;
    // Strong references keep these writers alive after the list is unlocked.
    std::vector<std::shared_ptr<Releasable>> live;
    {
        std::scoped_lock guard(lock_);
        for (const auto& entry : writers_)
            if (auto writer = entry.lock()) live.push_back(std::move(writer));
    }
    // Letting go takes each writer's own lock; ours is not held meanwhile.
    for (const auto& writer : live)
        if (writer->volumeKey() == volumeKey) writer->letGo();
}

void EjectApproval::approve(const platform::UnmountWarning& warning) {
    std::string device = warning.device;
    if (device.empty() && !warning.mountPoint.empty()) {
        // The warning named only the mount point: find what is mounted there.
        if (const auto table = liveSystemCalls()->mountInfo()) {
            // The loop runs to the end, so of several entries for one mount point the last one
            // counts.
            for (const auto& entry : MountTable::parse(*table))
                if (entry.mountPoint == warning.mountPoint) device = entry.source;
        }
    }
    release(MountTable::volumeKey(device));
}

size_t EjectApproval::entries() const {
    std::scoped_lock guard(lock_);
    return writers_.size();
}

}  // namespace orrery
