#pragma once
// A central model over recording services, in a temporary home: the defaults store and the
// state folder live there, the clock stands where the test puts it, and the scheduler and
// workers run only when the test drains them.
#include "Orrery/model/BackupModel.h"
#include "testing/model/AtOnceWorkers.h"
#include "testing/model/HeldDisks.h"
#include "testing/model/HeldLibraryAccess.h"
#include "testing/model/HeldSurroundings.h"
#include "testing/model/ManualScheduler.h"
#include "testing/model/ManualWorkers.h"
#include "testing/model/RecordingNotifier.h"
#include "testing/model/RecordingPowerWatch.h"
#include "testing/model/RecordingVolumeWatch.h"
#include "testing/model/RecordingWindows.h"
#include "testing/model/RecordingWakeWatch.h"
#include "testing/RecordingCalls.h"
#include "testing/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orrery::test {

// What the model answered to use-folder for `folder`, over looks that answer at once; a
// failure of the test, and a line that says so, when it did not answer at once.
std::optional<std::string> usedFolder(BackupModel& model, const std::filesystem::path& folder);
// Whether the model took a folder among `urls` dropped on its window, over looks that answer
// at once; a failure of the test when it did not answer at once.
bool droppedFolder(BackupModel& model, const std::vector<larkspur::Url>& urls);

class ModelFixture : public ::testing::Test {
protected:
    ModelFixture();

    larkspur::UserDefaults& defaults() { return context->defaults(); }
    // Services over this fixture's recorders; a test may change any of them before make().
    ModelServices services();
    // A model over services(), restored from what the defaults hold now.
    std::unique_ptr<BackupModel> make(std::shared_ptr<PhotoSource> source = nullptr);

    TempHome home;
    std::shared_ptr<larkspur::AppContext> context;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<ManualWorkers> workers = std::make_shared<ManualWorkers>(scheduler);
    // Where the model looks at its disks: at once, unless a test is about when the looks
    // arrive (then `workers`).
    std::shared_ptr<Workers> looks = std::make_shared<AtOnceWorkers>();
    RecordingNotifier notifier;
    RecordingCalls calls;
    RecordingVolumeWatch volumes;
    RecordingPowerWatch power;
    RecordingWakeWatch wake;
    std::shared_ptr<NightlyTimer> nightlyTimer;  // none: a timer that does nothing
    // 2025-12-15 00:00:00 UTC (a Monday), until a test moves it.
    larkspur::Date now = larkspur::Date::fromUnix(1'765'756'800);
    std::shared_ptr<HeldLibraryAccess> libraryAccess = std::make_shared<HeldLibraryAccess>();
    std::shared_ptr<HeldDisks> disks = std::make_shared<HeldDisks>();
    std::shared_ptr<RecordingWindows> windows = std::make_shared<RecordingWindows>();
    std::shared_ptr<HeldSurroundings> surroundings = std::make_shared<HeldSurroundings>();
    // What the doubles above hold that most tests set or read.
    LivePhotoSource::Access& access = libraryAccess->access;
    bool& windowInFront = windows->front;
    bool& networkLimited = surroundings->limited;
    std::vector<std::string>& announced = windows->announced;
};

}  // namespace orrery::test
