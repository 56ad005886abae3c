#include "Orrery/model/ModelServices.h"

#include "Orrery/runtime/LiveWorkers.h"
#include "Orrery/runtime/NightlyActivity.h"
#include "Orrery/runtime/QtMainScheduler.h"
#include "Orrery/system/StartupDisk.h"
#include "Orrery/system/SystemAwake.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/FileSources.h"
#include "drive-and-files/VolumeFacts.h"
#include "photos-source/PathNetworkWatch.h"

#include "LarkspurKit/XdgFolders.h"

#include <QDBusConnection>

#include <stdexcept>

namespace orrery {

namespace {

// The home folder by the one rule of the user's folders: $HOME, else the password database.
std::string homeFolder() {
    try {
        return larkspur::XdgFolders::home().string();
    } catch (const std::runtime_error&) {
        return "";  // no home folder at all, so no cloud folder inside it
    }
}

RunSettings baseSettings(larkspur::Date runDate) {
    RunSettings settings(Layout::make(LayoutKind::yearThenAlbum, Calendar::current(), "en"), runDate);
    settings.startupFree = [] { return VolumeFacts::freeBytes("/"); };
    return settings;
}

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
        .readAccess = [photos] { return photos->access(); },
        .libraryUnavailable = [photos] { return photos->unavailable(); },
        // The request waits for the user: on a worker, so that the windows go on meanwhile.
        .askAccess =
            [photos, workers](std::function<void(Access)> answer) {
                workers->start([photos](std::stop_token) { return photos->ask(); }, std::move(answer));
            },
        .makeDrive = [](const Path& folder) -> std::shared_ptr<DriveWriter> {
            return FileDriveWriter::open(folder.string());
        },
        .driveFacts = [](const Path& folder) -> std::optional<Verdict> {
            auto use = VolumeFacts::use(folder.string(), homeFolder());
            if (!use) return std::nullopt;
            return Verdict{.use = use->use, .volumeName = use->volume, .volumeId = use->identity};
        },
        // Linux has no privacy pane for the photo library (a folder it may not read is fixed
        // with the folder's permissions), so nothing is offered to open.
        .libraryTraits = photos->traits(),
        .fileSourceHere = [](const std::string& name) { return FileSources::here(name, UserFolders::current()); },
        .openSettings = nullptr,
        .freeSpace = [](const Path& path) { return VolumeFacts::freeBytes(path.string()); },
        .allocationUnit = [](const Path& path) { return VolumeFacts::allocationUnit(path.string()).value_or(1); },
        .mountPath = [](const Path& folder) -> std::optional<Path> {
            auto mount = VolumeFacts::mountPath(folder.string());
            if (!mount) return std::nullopt;
            return Path(*mount);
        },
        .onStartupDisk = [](const Path& folder) { return orrery::onStartupDisk(folder); },
        .networkLimited = [] { return PathNetworkWatch().isLimited(); },
        .startupFree = [] { return VolumeFacts::freeBytes(homeFolder()).value_or(0); },
        // Without the views there is no window; the windowed application installs both rules.
        .windowInFront = [] { return false; },
        .windowLimit = [](const QObject*) { return 900.0; },
        .announce = [](const std::string&) {},
        .settings = baseSettings,
    };
}

}  // namespace orrery
