#pragma once
// Eject approval: when a volume is about to be unmounted, every live drive writer on it
// lets go (its descriptors point at /dev/null, its unfinished parts are deleted), so the
// volume can go at once and the run ends because the drive left. It never refuses.
#include "drive-and-files/Releasable.h"
#include "platform/volumes/UnmountWarnings.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orrery {

class EjectApproval {
public:
    // The process-wide instance over the desktop's unmount warnings, made on first use.
    static EjectApproval& shared();

    // An instance over a source of warnings (tests pass a recording one). The source is
    // started here; its handler releases the writers of the volume named in a warning.
    explicit EjectApproval(std::unique_ptr<platform::UnmountWarnings> warnings);
    ~EjectApproval();
    EjectApproval(const EjectApproval&) = delete;
    EjectApproval& operator=(const EjectApproval&) = delete;

    // Called by every writer as the last step of its opening; never extends its life.
    void add(const std::shared_ptr<Releasable>& writer);

    // Makes every live writer whose volume key equals `volumeKey` let go.
    void release(const std::string& volumeKey);

    // The warning's body: releases the writers of the warned volume. Always approves.
    void approve(const platform::UnmountWarning& warning);

    // Live registrations (entries of destroyed writers not yet dropped are counted too).
    size_t entries() const;

private:
    mutable std::mutex lock_;
    std::vector<std::weak_ptr<Releasable>> writers_;  // guarded by lock_, in registration order
    std::unique_ptr<platform::UnmountWarnings> warnings_;
};

// The process-wide descriptor open on /dev/null that released descriptors are pointed at;
// -1 when it cannot be opened.
int nullDescriptor();

}  // namespace orrery
