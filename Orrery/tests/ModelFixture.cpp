#include "Orrery/tests/ModelFixture.h"

#include "testing/model/NoAwake.h"
#include "testing/model/NoTimer.h"
#include "testing/SwitchedNetworkWatch.h"

namespace orrery::test {

ModelFixture::ModelFixture()
    : context(larkspur::AppContext::make("org.example.orrery", larkspur::AccentPair::orrery, larkspur::OwnerConfig(),
                                         {"orrery-tests"}, false)) {}

ModelServices ModelFixture::services() {
    using Path = ModelServices::Path;
    return ModelServices{
        .scheduler = scheduler,
        .workers = workers,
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
        .readAccess = [this] { return access; },
        .askAccess = [this](std::function<void(LivePhotoSource::Access)> answer) { answer(access); },
        .makeDrive = [](const Path&) -> std::shared_ptr<DriveWriter> { throw std::runtime_error("no drive in tests"); },
        .driveFacts = [](const Path&) -> std::optional<ModelServices::Verdict> { return ModelServices::Verdict{.use = DriveUse::usable(), .volumeName = "Drive"}; },
        .openSettings = [] {},
        .freeSpace = [](const Path&) -> std::optional<int64_t> { return 1'000'000'000'000; },
        .allocationUnit = [](const Path&) -> int64_t { return 4096; },
        .mountPath = [](const Path&) -> std::optional<Path> { return std::nullopt; },
        .onStartupDisk = [](const Path&) { return false; },
        .networkLimited = [this] { return networkLimited; },
        .startupFree = [] { return int64_t{100'000'000'000}; },
        .windowInFront = [this] { return windowInFront; },
        .windowLimit = [](const QObject*) { return 900.0; },
        .announce = [this](const std::string& text) { announced.push_back(text); },
        .settings = [](larkspur::Date runDate) {
            return RunSettings(Layout::make(LayoutKind::yearThenAlbum, Calendar{.timeZone = "UTC"}, "en"), runDate);
        },
    };
}

std::unique_ptr<BackupModel> ModelFixture::make(std::shared_ptr<PhotoSource> source) {
    return std::make_unique<BackupModel>(context, std::move(source), services());
}

}  // namespace orrery::test
