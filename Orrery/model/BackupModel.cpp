#include "Orrery/model/BackupModel.h"

#include "LarkspurKit/Log.h"
#include "LarkspurKit/Uuid.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/runtime/Weakly.h"
#include "drive-and-files/HistoryStore.h"

namespace orrery {

BackupModel::BackupModel(std::shared_ptr<larkspur::AppContext> context, std::shared_ptr<PhotoSource> source,
                         ModelServices services, QObject* parent)
    : QObject(parent),
      runId(larkspur::Uuid::make()),
      context_(std::move(context)),
      source_(std::move(source)),
      services_(std::move(services)),
      historySaves_(std::make_shared<SerialWork>(services_.workers)),
      catalogs_({.stateFolder = context_->folders().app,
                 .calls = services_.calls,
                 .defaults = context_->defaults(),
                 .mountPath = services_.mountPath,
                 .failed = [this](std::string_view failure) { logFailure(failure); },
                 .workers = services_.workers,
                 .tookBack = [this](const Path& folder) { catalogTakenBack(folder); }}),
      folderVolumes_({.defaults = context_->defaults(), .volumeOf = services_.volumeOf, .calls = services_.calls}),
      status_(new hub::Status(this)),
      library_(new hub::LibraryFacts(
          {.readAccess = [this] { return services_.readAccess(); },
           .readMissing = [this] { return libraryMissing(); },
           .askAccess = services_.askAccess,
           .openSettings = services_.openSettings,
           .traits = services_.libraryTraits,
           .refresh = [this] { refresh(); },
           .assigned = [this] { touch(Field::library); }},
          this)),
      files_(new hub::FilesRun(
          {.defaults = context_->defaults(),
           .sourceHere = [this](const std::string& name) {
               return !services_.fileSourceHere || services_.fileSourceHere(name);
           },
           .makeSource = makeLiveFileSource,
           .sourceFolder = liveFileSourceFolder,
           .destination = [this] { return drive_->destination(); },
           .services = services_,
           .volumes = folderVolumes_,
           .stateFolder = context_->folders().app,
           .bundleId = context_->bundleId(),
           .backupId = [this] { return backupId(backupRef_); },
           .idle = [this] { return rules_.activity() == Activity::idle; },
           .failed = [this](std::string_view failure) { logFailure(failure); },
           .assigned = [this] { touch(Field::files); }},
          this)),
      drive_(new hub::Destination(
          {.defaults = context_->defaults(),
           .services = services_,
           .library = *library_,
           .files = *files_,
           .rememberedId = [this] { return backupId(backupRef_); },
           .loadFacts = [this](const Path& folder) { return catalogs_.loadFacts(folder, backupId(backupRef_)); },
           .holdsOtherFiles = [this](const Path& folder, const Facts& facts) { return catalogs_.holdsOtherFiles(folder, facts); },
           .refused = [this](std::string_view what, std::string_view why) { logRefusal(what, why); },
           .assigned = [this] { touch(Field::drive); }},
          this)),
      photos_(new hub::PhotosRun({.clock = services_.clock,
                                  .refused = [this](std::string_view what,
                                                    std::string_view why) { logRefusal(what, why); },
                                  .assigned = [this] { touch(Field::photos); }},
                                 this)),
      checking_(new hub::Check(
          {.defaults = context_->defaults(),
           .workers = services_.workers,
           .scheduler = services_.scheduler,
           .steady = services_.steady,
           .clock = services_.clock,
           .mayStart = [this] { return !ending && rules_.canCheck(); },
           .inputs = [this] { return checkInputs(); },
           .backupId =
               [this] {
                   const auto& info = drive_->facts().info;
                   return info ? std::optional(info->id) : std::nullopt;
               },
           .starting = [this] { photos_->clearReport(); },
           .ended = [this](const BackupCheck::Report& report, bool returned) { checkEnded(report, returned); },
           .failed = [this](std::string_view failure) { logFailure(failure); },
           .assigned = [this] { touch(Field::check); }},
          this)),
      scheduling_(new hub::Schedule(
          {.defaults = context_->defaults(),
           .clock = services_.clock,
           .calendar = services_.calendar,
           .timer = services_.nightlyTimer,
           .desktop = services_.mac,
           .lastBackupDate = [this] { return drive_->lastBackupDate(); },
           .slotCame = weakly(this, [](BackupModel& m) { m.triggers_->consider(RunPolicy::Trigger::nightly); }),
           .refused = [this](std::string_view what, std::string_view why) { logRefusal(what, why); },
           .assigned = [this] { touch(Field::schedule); }},
          this)),
      notices_(new hub::Notices({.defaults = context_->defaults(),
                                 .notifier = services_.notifier,
                                 .windowInFront = [this] { return services_.windowInFront(); },
                                 .assigned = [this] { touch(Field::notices); }},
                                this)),
      triggers_(new hub::Triggers(
          {.services = services_,
           .drive = *drive_,
           .photos = *photos_,
           .scheduling = *scheduling_,
           .ending = [this] { return ending; },
           .idle = [this] { return rules_.activity() == Activity::idle; },
           .running = [this] { return isRunning(); },
           .options = [this] { return options_; },
           .rememberedId = [this] { return backupId(backupRef_); },
           .findBackup = [this](const Path& saved, const std::string& id,
                                const Path& volume) { return findBackup(saved, id, volume); },
           .followBackup = [this](const Path& folder, const std::string& id) { followBackup(folder, id); },
           .checkStaleBackup = [this] { checkStaleBackup(); },
           .switchToOtherDrive = [this] { switchToOtherDrive(); },
           .backUp = [this](bool network,
                            NotchPlan::Origin origin) { backUp(network, /*removalBrake=*/true, std::nullopt, origin); },
           .driveLeaving = [this] { driveLeaving(); },
           .workEnded = [this] {
               if (onRunEnd) onRunEnd();
           }},
          this)),
      rules_(*this),
      aids_{.windowLimit = services_.windowLimit,
            .renderThumbs = renderThumbs,
            .thumbs = thumbs_,
            .workers = services_.workers,
            .scheduler = services_.scheduler,
            .steady = services_.steady},
      concerns_{.library = *library_,
                .drive = *drive_,
                .photos = *photos_,
                .files = *files_,
                .checking = *checking_,
                .scheduling = *scheduling_,
                .notices = *notices_,
                .status = *status_,
                .rules = rules_,
                .operations = *this,
                .context = *context_,
                .desktop = services_.mac,
                .aids = aids_} {
    status_->computeBy(rules_);
    restore();
}

BackupModel::~BackupModel() = default;

const hub::Concerns* hub::concernsOf(const QObject* model) {
    const auto* hub = qobject_cast<const BackupModel*>(model);
    return hub ? &hub->concerns() : nullptr;
}

bool BackupModel::isRunning() const {
    return photos_->progress().has_value() || files_->filesRunning() || triggers_->chainPending() || checking_->isRunning();
}

std::optional<std::string> BackupModel::backupId(const std::optional<BackupRef>& ref) const {
    if (!ref || !drive_->destination() || ref->path != drive_->destination()->string()) return std::nullopt;
    return ref->id;
}

void BackupModel::logFailure(std::string_view failure) const {
    larkspur::Log(context_->bundleId(), "model").error(failure);
}

std::optional<std::string> BackupModel::libraryMissing() const {
    if (auto missing = services_.libraryUnavailable()) return missing;
    if (services_.library && folderVolumes_.away(*services_.library)) return services_.library->string();
    return std::nullopt;
}

void BackupModel::restore() {
    history_ = HistoryStore(context_->folders().app / "history.json", services_.calls, services_.clock.now,
                            [this](const std::string& line) { logFailure(line); })
                   .load();
    settings = std::make_shared<RunSettings>(services_.settings(services_.clock.now()));
    adoptDestination(std::nullopt);
    restoreRecords();
    // Again, now that the backup remembered for the folder is known.
    drive_->refresh();
    // The destination asked for a preview before the options were restored: it is replaced
    // by one computed with the user's options, the first one anyone sees.
    if (drive_->destination()) {
        libraryTask.cancel();
        libraryTask = {};
        refreshPreview(true);
    }
}

void BackupModel::restoreRecords() {
    auto& defaults = context_->defaults();
    backupRef_ = storedRecord::read<BackupRef>(defaults, "backup");
    options_ = storedRecord::read<BackupOptions>(defaults, "options").value_or(BackupOptions::standard);
}

void BackupModel::saveBackupRef() {
    storedRecord::write(context_->defaults(), "backup", backupRef_);
}

namespace json = larkspur::json;

void to_json(larkspur::Json& out, const BackupModel::BackupRef& ref) {
    json::put(out, "path", ref.path);
    json::put(out, "id", ref.id);
}

void from_json(const larkspur::Json& in, BackupModel::BackupRef& ref) {
    ref.path = json::required<std::string>(in, "path");
    ref.id = json::required<std::string>(in, "id");
}

void VolumeFacts::to_json(larkspur::Json& out, const Identity& volume) {
    json::put(out, "uuid", volume.uuid);
    json::put(out, "device", volume.device);
}

void VolumeFacts::from_json(const larkspur::Json& in, Identity& volume) {
    volume.uuid = json::optional<std::string>(in, "uuid");
    volume.device = json::required<std::string>(in, "device");
}

// The volume's members and the drive's name side by side.
void to_json(larkspur::Json& out, const DriveVolume& known) {
    to_json(out, known.volume);
    json::put(out, "name", known.name);
}

void from_json(const larkspur::Json& in, DriveVolume& known) {
    from_json(in, known.volume);
    known.name = json::required<std::string>(in, "name");
}

void to_json(larkspur::Json& out, const BackupModel::LastBackup& last) {
    json::put(out, "date", last.date);
    json::put(out, "added", last.added);
}

void from_json(const larkspur::Json& in, BackupModel::LastBackup& last) {
    last.date = json::required<larkspur::Date>(in, "date");
    last.added = json::required<int64_t>(in, "added");
}

}  // namespace orrery
