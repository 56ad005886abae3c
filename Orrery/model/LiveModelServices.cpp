#include "Orrery/model/ModelServices.h"
#include "Orrery/model/SystemDisks.h"

#include "Orrery/runtime/LiveWorkers.h"
#include "Orrery/runtime/NightlyActivity.h"
#include "Orrery/runtime/QtMainScheduler.h"
#include "Orrery/system/SystemAwake.h"
#include "drive-and-files/FileSources.h"
#include "drive-and-files/VolumeFacts.h"
#include "photos-source/PathNetworkWatch.h"

#include <QDBusConnection>

namespace orrery {

namespace {

RunSettings defaultSettings(larkspur::Date runDate) {
    RunSettings settings(Layout::make(LayoutKind::yearThenAlbum, Calendar::current(), "en"), runDate);
    settings.startupFree = [] { return VolumeFacts::freeBytes("/"); };
    return settings;
}

// The photo library's permission as `photos` reads it; asking waits for the user, so on a
// worker, that the windows go on meanwhile.
class LiveLibraryAccess : public LibraryAccess {
public:
    LiveLibraryAccess(std::shared_ptr<LivePhotoSource> photos, std::shared_ptr<Workers> workers)
        : photos_(std::move(photos)), workers_(std::move(workers)) {}

    Access read() override { return photos_->access(); }
    std::optional<std::string> unavailable() override { return photos_->unavailable(); }
    void ask(std::function<void(Access)> answer) override {
        workers_->start([photos = photos_](std::stop_token) { return photos->ask(); }, std::move(answer));
    }
    // Linux has no privacy pane for the photo library (a folder it may not read is fixed
    // with the folder's permissions), so nothing is offered to open.
    bool offersSettings() const override { return false; }
    void openSettings() override {}

private:
    std::shared_ptr<LivePhotoSource> photos_;
    std::shared_ptr<Workers> workers_;
};

// Without the views there is no window; the windowed application installs its own.
class NoWindows : public DesktopWindows {
public:
    bool inFront() override { return false; }
    double limit(const QObject*) override { return 900.0; }
    void announce(const std::string&) override {}
};

class LiveSurroundings : public Surroundings {
public:
    bool networkLimited() override { return PathNetworkWatch().isLimited(); }
    bool fileSourceHere(const std::string& name) override { return FileSources::here(name, UserFolders::current()); }
    RunSettings baseSettings(larkspur::Date runDate) override { return defaultSettings(runDate); }
};

}  // namespace

ModelServices ModelServices::live(const larkspur::AppContext& context, std::shared_ptr<LivePhotoSource> photos) {
    auto scheduler = std::make_shared<QtMainScheduler>();
    auto workers = std::make_shared<LiveWorkers>(scheduler);
    const auto bus = QDBusConnection::systemBus();
    return ModelServices{
        .scheduler = scheduler,
        .workers = workers,
        .clock = WallClock::live(),
        .calendar = Calendar::current(),
        .volumes = VolumeWatch::live(),
        .power = PowerWatch::live(bus),
        .wake = WakeWatch::live(bus),
        .nightlyTimer = std::make_shared<NightlyActivity>(context.bundleId() + ".nightly", WallClock::live()),
        .awake = std::make_shared<SystemAwake>(bus, context.product().name,
                                               larkspur::Log(context.bundleId(), "awake")),
        .notifier = Notifier::none(),
        .desktop = larkspur::MacCalls::live(),
        .network = std::make_shared<PathNetworkWatch>(),
        .libraryAccess = std::make_shared<LiveLibraryAccess>(photos, workers),
        .disks = std::make_shared<SystemDisks>(),
        .windows = std::make_shared<NoWindows>(),
        .surroundings = std::make_shared<LiveSurroundings>(),
        .libraryTraits = photos->traits(),
    };
}

}  // namespace orrery
