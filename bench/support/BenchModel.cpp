/*
 * Builds the services a benchmark hands to the model, so that it runs without a desktop and
 * without opening a drive. The wall clock is live and the drive facts come from SystemDisks, while
 * scheduling is manual. Each call makes new services, except for three watches shared by the whole
 * process.
 */
#include "bench/support/BenchModel.h"

#include "Orrery/model/SystemDisks.h"
#include "testing/model/HeldLibraryAccess.h"
#include "testing/model/HeldSurroundings.h"
#include "testing/model/ManualScheduler.h"
#include "testing/model/ManualWorkers.h"
#include "testing/model/NoAwake.h"
#include "testing/model/NoTimer.h"
#include "testing/model/RecordingPowerWatch.h"
#include "testing/model/RecordingVolumeWatch.h"
#include "testing/model/RecordingWakeWatch.h"
#include "testing/model/RecordingWindows.h"
#include "photos-source/PathNetworkWatch.h"

#include <stdexcept>

namespace orrery::bench {

namespace {

class NoPasteboard : public larkspur::Pasteboard {
public:
    void setText(std::string_view) override {}
    std::string text() const override { return {}; }
};

// Answers as a desktop where nothing is chosen: the open panel yields an empty list, the save
// panel no value, and the login item reads as off.
larkspur::MacCalls noDesktop() {
    return larkspur::MacCalls(
        false, [] { return larkspur::LoginItem::Status::off; }, [](bool) {}, [] {}, [] {},
        [](const larkspur::Url&) {}, [](const std::vector<larkspur::Url>&) {},
        [](const larkspur::OpenAsk&) { return std::vector<larkspur::Url>{}; },
        [](const larkspur::SaveAsk&) { return std::optional<larkspur::Url>{}; }, std::make_shared<NoPasteboard>());
}

// The drive's facts as the system tells them, the work a benchmark measures; no run opens a
// drive here, and the startup disk is no concern of these benchmarks.
class BenchDisks final : public SystemDisks {
public:
    using SystemDisks::SystemDisks;

    // A benchmark that starts a run by mistake fails here instead of writing to a drive.
    std::shared_ptr<DriveWriter> open(const Path&) override { throw std::runtime_error("no runs here"); }
    bool onStartupDisk(const Path&) override { return false; }
    int64_t startupFree() override { return 0; }
};

}  // namespace

ModelServices modelServices(const std::string& home) {
    // The workers get the same scheduler as the model, so one object drives both.
    auto scheduler = std::make_shared<ManualScheduler>();
    // Static so that they outlive the returned services; models made in one process therefore
    // share these three.
    static RecordingVolumeWatch volumes;
    static RecordingPowerWatch power;
    static RecordingWakeWatch wake;
    // UTC keeps calendar results independent of the machine's time zone.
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
        .libraryAccess = std::make_shared<HeldLibraryAccess>(),
        .disks = std::make_shared<BenchDisks>(home),
        .windows = std::make_shared<RecordingWindows>(),
        .surroundings = std::make_shared<HeldSurroundings>(),
    };
}

}  // namespace orrery::bench
