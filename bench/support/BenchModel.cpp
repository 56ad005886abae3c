#include "bench/support/BenchModel.h"

#include "testing/model/ManualScheduler.h"
#include "testing/model/ManualWorkers.h"
#include "testing/model/NoAwake.h"
#include "testing/model/NoTimer.h"
#include "testing/model/RecordingPowerWatch.h"
#include "testing/model/RecordingVolumeWatch.h"
#include "testing/model/RecordingWakeWatch.h"
#include "drive-and-files/VolumeFacts.h"
#include "photos-source/PathNetworkWatch.h"

#include <stdexcept>

namespace orrery::bench {

namespace {

class NoPasteboard : public larkspur::Pasteboard {
public:
    void setText(std::string_view) override {}
    std::string text() const override { return {}; }
};

larkspur::MacCalls noDesktop() {
    return larkspur::MacCalls(
        false, [] { return larkspur::LoginItem::Status::off; }, [](bool) {}, [] {}, [] {},
        [](const larkspur::Url&) {}, [](const std::vector<larkspur::Url>&) {},
        [](const larkspur::OpenAsk&) { return std::vector<larkspur::Url>{}; },
        [](const larkspur::SaveAsk&) { return std::optional<larkspur::Url>{}; }, std::make_shared<NoPasteboard>());
}

}  // namespace

ModelServices modelServices(const std::string& home) {
    auto scheduler = std::make_shared<ManualScheduler>();
    using Path = ModelServices::Path;
    static RecordingVolumeWatch volumes;
    static RecordingPowerWatch power;
    static RecordingWakeWatch wake;
    return ModelServices{
        .scheduler = scheduler,
        .workers = std::make_shared<ManualWorkers>(scheduler),
        .clock = WallClock::live(),
        .calendar = Calendar{.timeZone = "UTC"},
        .volumes = volumes.value(),
        .power = power.value(),
        .wake = wake.value(),
        .nightlyTimer = std::make_shared<NoTimer>(),
        .awake = std::make_shared<NoAwake>(),
        .notifier = Notifier::none(),
        .desktop = noDesktop(),
        .network = std::make_shared<PathNetworkWatch>(),
        .readAccess = [] { return LivePhotoSource::Access::allowed; },
        .askAccess = [](std::function<void(LivePhotoSource::Access)> answer) { answer(LivePhotoSource::Access::allowed); },
        .makeDrive = [](const Path&) -> std::shared_ptr<DriveWriter> { throw std::runtime_error("no runs here"); },
        .driveFacts = [home](const Path& folder) -> std::optional<ModelServices::Verdict> {
            auto use = VolumeFacts::use(folder.string(), home);
            if (!use) return std::nullopt;
            return ModelServices::Verdict{.use = use->use, .volumeName = use->volume};
        },
        .openSettings = [] {},
        .freeSpace = [](const Path& path) { return VolumeFacts::freeBytes(path.string()); },
        .allocationUnit = [](const Path& path) { return VolumeFacts::allocationUnit(path.string()).value_or(1); },
        .mountPath = [](const Path& folder) -> std::optional<Path> {
            auto mount = VolumeFacts::mountPath(folder.string());
            return mount ? std::optional<Path>(*mount) : std::nullopt;
        },
        .onStartupDisk = [](const Path&) { return false; },
        .networkLimited = [] { return false; },
        .startupFree = [] { return int64_t{0}; },
        .windowInFront = [] { return false; },
        .windowLimit = [](const QObject*) { return 900.0; },
        .announce = [](const std::string&) {},
        .settings = [](larkspur::Date runDate) {
            return RunSettings(Layout::make(LayoutKind::yearThenAlbum, Calendar{.timeZone = "UTC"}, "en"), runDate);
        },
    };
}

}  // namespace orrery::bench
