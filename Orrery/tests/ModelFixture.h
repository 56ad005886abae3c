#pragma once
// A central model over recording services, in a temporary home: the defaults store and the
// state folder live there, the clock stands where the test puts it, and the scheduler and
// workers run only when the test drains them.
#include "Orrery/model/BackupModel.h"
#include "testing/model/ManualScheduler.h"
#include "testing/model/ManualWorkers.h"
#include "testing/model/RecordingNotifier.h"
#include "testing/model/RecordingPowerWatch.h"
#include "testing/model/RecordingVolumeWatch.h"
#include "testing/model/RecordingWakeWatch.h"
#include "testing/RecordingCalls.h"
#include "testing/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orrery::test {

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
    RecordingNotifier notifier;
    RecordingCalls calls;
    RecordingVolumeWatch volumes;
    RecordingPowerWatch power;
    RecordingWakeWatch wake;
    std::shared_ptr<NightlyTimer> nightlyTimer;  // none: a timer that does nothing
    // 2025-12-15 00:00:00 UTC (a Monday), until a test moves it.
    larkspur::Date now = larkspur::Date::fromUnix(1'765'756'800);
    LivePhotoSource::Access access = LivePhotoSource::Access::allowed;
    bool windowInFront = false;
    bool networkLimited = false;
    std::vector<std::string> announced;
};

}  // namespace orrery::test
