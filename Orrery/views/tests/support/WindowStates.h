#pragma once
// The named states the windows are drawn and tested in, each a central model over test
// services (a temporary home, a fixed clock, a scheduler and workers that run only when
// told, recording desktop calls) with its state set as the named moment shows it:
//   no-access  the photos are not readable
//   no-drive   readable photos, no backup folder chosen
//   ready      a usable backup folder, nothing running
//   copying    a backup copies
//   paused     that backup is paused
//   check      Check My Backup runs
//   done       the last backup went to its end
//   problem    the last backup stopped on a failure
//   full-drive the last backup stopped when the drive was full
//   check-findings  Check My Backup found files missing and changed
#include "Orrery/model/BackupModel.h"
#include "testing/model/HeldDisks.h"
#include "testing/model/HeldLibraryAccess.h"
#include "testing/model/HeldSurroundings.h"
#include "testing/model/ManualScheduler.h"
#include "testing/model/ManualWorkers.h"
#include "testing/model/RecordingNotifier.h"
#include "testing/model/RecordingWindows.h"
#include "testing/RecordingCalls.h"
#include "testing/TempHome.h"

#include <memory>
#include <string>
#include <vector>

namespace orrery::views::test {

// The state names, in the order the gallery draws them.
const std::vector<std::string>& windowStateNames();

class WindowState {
public:
    // The model in the state `name`; throws std::invalid_argument for a name not listed.
    explicit WindowState(const std::string& name);
    ~WindowState();
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

    BackupModel& model() { return *model_; }
    // What the model asked of the desktop (folders opened, ...).
    orrery::test::RecordingCalls& calls() { return calls_; }
    // The platform's ports under the model, as the state holds them.
    HeldLibraryAccess& libraryAccess() { return *libraryAccess_; }
    HeldDisks& disks() { return *disks_; }
    RecordingWindows& windows() { return *windows_; }
    HeldSurroundings& surroundings() { return *surroundings_; }
    // The model's workers, which run their jobs only when told to.
    ManualWorkers& workers() { return *workers_; }
    // Hands the model to an owner such as the application's delegate, which must let it go
    // before this state goes; model() is then none.
    std::unique_ptr<BackupModel> take() { return std::move(model_); }
    // The moment the state is set at: 2025-12-15 10:00:00 UTC.
    static larkspur::Date now();

private:
    orrery::test::TempHome home_;
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>();
    std::shared_ptr<ManualWorkers> workers_ = std::make_shared<ManualWorkers>(scheduler_);
    orrery::test::RecordingCalls calls_;
    RecordingNotifier notifier_;
    std::shared_ptr<HeldLibraryAccess> libraryAccess_ = std::make_shared<HeldLibraryAccess>();
    std::shared_ptr<HeldDisks> disks_ = std::make_shared<HeldDisks>();
    std::shared_ptr<RecordingWindows> windows_ = std::make_shared<RecordingWindows>();
    std::shared_ptr<HeldSurroundings> surroundings_ = std::make_shared<HeldSurroundings>();
    std::unique_ptr<BackupModel> model_;
};

}  // namespace orrery::views::test
