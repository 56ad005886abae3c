#include "Orrery/tests/ModelFixture.h"

#include "testing/model/NoAwake.h"
#include "testing/model/NoTimer.h"
#include "testing/SwitchedNetworkWatch.h"

namespace orrery::test {

ModelFixture::ModelFixture()
    : context(larkspur::AppContext::make("org.example.orrery", larkspur::AccentPair::orrery, larkspur::OwnerConfig(),
                                         {"orrery-tests"}, false)) {}

ModelServices ModelFixture::services() {
    return ModelServices{
        .scheduler = scheduler,
        .workers = workers,
        .looks = looks,
        .clock = WallClock{.now = [this] { return now; }},
        .calendar = Calendar{.timeZone = "UTC"},
        .volumes = volumes.value(),
        .power = power.value(),
        .wake = wake.value(),
        .nightlyTimer = nightlyTimer ? nightlyTimer : std::make_shared<NoTimer>(),
        .awake = std::make_shared<NoAwake>(),
        .notifier = notifier.notifier(),
        .desktop = calls.calls(),
        .network = std::make_shared<SwitchedNetworkWatch>(),
        .libraryAccess = libraryAccess,
        .disks = disks,
        .windows = windows,
        .surroundings = surroundings,
    };
}

std::unique_ptr<BackupModel> ModelFixture::make(std::shared_ptr<PhotoSource> source) {
    return std::make_unique<BackupModel>(context, std::move(source), services());
}

}  // namespace orrery::test
