#include "Orrery/model/BackupModel.h"

#include "LarkspurKit/Uuid.h"
#include "Orrery/model/CatalogFailure.h"
#include "Orrery/model/CatalogMove.h"
#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/texts/WordsKey.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/VolumeFacts.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <utility>

// The start of a photos run: its settings, its drive writer and catalog, and the task that
// waits for the driver.

namespace orrery {

void BackupModel::backUp(bool network, bool removalBrake, std::optional<int64_t> missingApproved,
                         NotchPlan::Origin origin) {
    if (ending) return;
    // A run while the drive's catalog is being taken back would start a new catalog in its
    // place: it starts once the copy has ended.
    if (catalogs_.takingBack()) {
        return catalogs_.afterTakingBack(weakly(this, [=](BackupModel& model) {
            model.backUp(network, removalBrake, missingApproved, origin);
        }));
    }
    // Looked at again: a library whose folder went since the last refresh starts no run.
    library_->checkMissing();
    if (const auto& missing = library_->missing())
        logFailure("no backup started: the library folder " + *missing + " is missing");
    if (!rules_.canBackUp()) return;
    if (!source_ || !drive_->destination()) return;
    const bool wasChained = triggers_->takeChained();
    photos_->askedBy(origin);
    RunSettings run = runSettings(network);
    run.removalBrake = removalBrake;
    run.missingApproved = missingApproved;
    const auto opened = openRun(*drive_->destination(), run);
    if (!opened) {
        drive_->refresh();
        return;
    }
    const larkspur::Clock::Instant started = services_.steady->now();
    runId = larkspur::Uuid::make();
    driver = services_.makeRun(BackupDriver::Ports{source_, opened->writer, opened->store, services_.network}, run,
                               progressCallback(runId));
    const bool queued = checking_->queued();
    photos_->starting();
    checking_->runStarting();
    scheduling_->release();
    // A preview under way after the library changed is let finish for the years it counts:
    // those shown are of the library as it was before.
    if (!yearsLag) {
        previewTask.cancel();
        previewTask = {};
    }
    services_.awake->hold();
    services_.announce(Words::key::axStarted());
    ejectPressed = false;
    startRunTask(RunContext{.driver = driver,
                            .writer = opened->writer,
                            .settings = std::move(run),
                            .wasChained = wasChained,
                            .queued = queued,
                            .started = started,
                            .libraryVolume = services_.library ? folderVolumes_.volumeOf(*services_.library)
                                                               : std::nullopt});
}

std::optional<BackupModel::Opened> BackupModel::openRun(const Path& folder, RunSettings& settings) {
    Opened opened;
    // The drive may have gone since its facts were read, its mount point left behind.
    if (!drive_->stillOwnDrive(folder)) {
        logFailure("the backup could not start: " + folder.string() + " is not the drive its backup is on");
        return std::nullopt;
    }
    try {
        opened.writer = services_.makeDrive(folder);
    } catch (...) {
        logFailure("the backup could not start: " + driveFailure(folder, std::current_exception(), *services_.calls));
        return std::nullopt;
    }
    settings.info = prepareCatalog(folder);
    const std::string& id = settings.info->id;
    const Path catalogFile = catalogs_.forBackup(id);
    try {
        auto store = std::make_shared<CatalogStore>(catalogFile, false);
        const auto taken = context_->defaults().texts("takenBack").value_or(std::vector<std::string>{});
        settings.catalogTakenBack = std::ranges::find(taken, id) != taken.end();
        if (const auto recorded = store->layout()) {
            settings.layout = Layout::make(*recorded, settings.layout.calendar, settings.layout.monthLanguage);
            settings.info->layout = *recorded;
        }
        opened.store = std::move(store);
    } catch (...) {
        logFailure("the backup could not start: " + catalogFailure(catalogFile, std::current_exception()));
        return std::nullopt;
    }
    return opened;
}

RunSettings BackupModel::runSettings(bool network) const {
    RunSettings run = *settings;
    run.layout = Layout::make(rules_.layoutKind(), settings->layout.calendar, monthLanguage());
    run.includeHidden = options_.includeHidden;
    run.removedFolder = options_.removedFolder;
    run.network = network;
    run.library = services_.libraryTraits;
    run.fileSources = files_->offeredSources();
    return run;
}

std::optional<std::string> BackupModel::monthLanguage() const {
    if (drive_->facts().info && drive_->facts().info->months) return drive_->facts().info->months;
    return Layout::defaultMonthLanguage();
}

BackupInfo BackupModel::prepareCatalog(const Path& destination) {
    const auto found = VolumeFacts::info(destination.string(), *services_.calls);
    const std::string id = BackupInfo::backupId(found, drive_->rememberedId());
    drive_->rememberBackup(BackupRef{.path = destination.string(), .id = id});
    const Path byId = catalogs_.forBackup(id);
    const Path byFolder = catalogs_.forFolder(destination);
    SystemCalls& calls = *services_.calls;
    if (!exists(calls, byId) && exists(calls, byFolder)) {
        // Folded first, the log's transactions travel inside the main file; when a preview
        // still reads it the fold answers busy, and the log moves beside it. A failed move
        // leaves both names whole, and the run starts a catalog under the identifier's name.
        CatalogStore::foldLog(byFolder);
        if (const std::error_code failed = CatalogMove::move(calls, byFolder, byId))
            logFailure("the catalog " + byFolder.string() + " could not be moved to " + byId.string() + ": " +
                       failed.message());
    }
    return BackupInfo{.id = id, .layout = rules_.layoutKind(), .version = 2, .months = monthLanguage()};
}

void BackupModel::startRunTask(RunContext context) {
    auto held = std::make_shared<RunContext>(std::move(context));
    // A previous task's handle is let go, not cancelled: its end still comes back.
    runTask = services_.workers->start(
        [driver = held->driver](std::stop_token) { return driver->run(); },
        weakly(this, [held](BackupModel& model, RunReport report) { model.runFinished(std::move(report), *held); }));
}

}  // namespace orrery
