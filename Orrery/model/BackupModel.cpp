/*
 * Wires the concerns of the hub to each other, restores the state an earlier instance stored, and
 * keeps the latest reports of each backup on disk. The constructor builds the concerns in
 * dependency order, links the parts that need each other, then calls restore(), which loads the
 * history, the destination, the options and the kept reports in that order. From then on a changed
 * photos or files report leads to keepLastRun(), which updates lastRuns_ in memory and queues a
 * save on historySaves_. The functions at the end give small records their JSON form.
 */
#include "Orrery/model/BackupModel.h"

#include "LarkspurKit/Log.h"
#include "Orrery/model/LastRun.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/runtime/Weakly.h"
#include "drive-and-files/HistoryStore.h"

namespace orrery {

// Members are initialised in the order the header declares them, whatever the order written here.
// options_, history_ and rules_ are declared after the concerns that are handed them, so no
// concern's constructor may read them. The lambdas capture the model itself and look at its
// members when called, not now.
BackupModel::BackupModel(std::shared_ptr<larkspur::AppContext> context, std::shared_ptr<PhotoSource> source,
                         ModelServices services, QObject* parent)
    : QObject(parent),
      context_(std::move(context)),
      source_(std::move(source)),
      services_(std::move(services)),
      historySaves_(std::make_shared<SerialWork>(services_.workers)),
      catalogs_({.stateFolder = context_->folders().app,
                 .services = services_,
                 .defaults = context_->defaults(),
                 .bundleId = context_->bundleId(),
                 .tookBack = [this](const Path& folder) { catalogTakenBack(folder); },
                 .settled =
                     [this] {
                         // Empty until setOnRunEnd() installs a callback, and calling an empty
                         // std::function throws, hence the test.
                         if (onRunEnd) onRunEnd();
                     }}),
      folderVolumes_({.defaults = context_->defaults(), .disks = services_.disks, .calls = services_.calls}),
      status_(new hub::Status(this)),
      library_(new hub::LibraryFacts(
          {.services = services_,
           .volumes = folderVolumes_,
           .refresh = [this] { refresh(); },
           .log = hub::ModelLog(context_->bundleId()),
           .assigned = told(Field::library)},
          this)),
      files_(new hub::FilesRun(
          {.defaults = context_->defaults(),
           .makeFileSource = makeLiveFileSource,
           .sourceFolder = liveFileSourceFolder,
           .services = services_,
           .volumes = folderVolumes_,
           .stateFolder = context_->folders().app,
           .bundleId = context_->bundleId(),
           .rules = rules_,
           .log = hub::ModelLog(context_->bundleId()),
           .assigned = told(Field::files)},
          this)),
      drive_(new hub::Destination(
          {.defaults = context_->defaults(),
           .services = services_,
           .library = *library_,
           .files = *files_,
           .catalogs = catalogs_,
           .history = history_,
           .keptLastBackup =
               [this](const std::string& id) {
                   // Looked up again at each call, so the answer follows lastRuns_ as it changes.
                   // A backup without a record gives none.
                   const LastRun* kept = lastRuns_.of(id);
                   return kept ? kept->lastBackup : std::nullopt;
               },
           .log = hub::ModelLog(context_->bundleId()),
           .moved = [this] { destinationMoved(); },
           .assigned = told(Field::drive)},
          this)),
      photos_(new hub::PhotosRun(
          {.services = services_,
           .defaults = context_->defaults(),
           .bundleId = context_->bundleId(),
           .source = source_,
           .options = options_,
           .library = *library_,
           .drive = *drive_,
           .files = *files_,
           .catalogs = catalogs_,
           .volumes = folderVolumes_,
           .status = *status_,
           .rules = rules_,
           .lookAgain = [this](std::function<void()> then) { lookAgain(std::move(then)); },
           .starting = [this] { return runStarting(); },
           .ended = [this](const RunReport& report, const RunContext& context) { runEnded(report, context); },
           .assigned = told(Field::photos)},
          this)),
      checking_(new hub::Checking(
          {.defaults = context_->defaults(),
           .workers = services_.workers,
           .scheduler = services_.scheduler,
           .steady = services_.steady,
           .clock = services_.clock,
           .drive = *drive_,
           .services = services_,
           .photos = *photos_,
           .log = hub::ModelLog(context_->bundleId()),
           .rules = rules_,
           .ended = [this](const BackupCheck::Report& report, bool returned) { checkEnded(report, returned); },
           .assigned = told(Field::check)},
          this)),
      scheduling_(new hub::Scheduling(
          {.defaults = context_->defaults(),
           .clock = services_.clock,
           .calendar = services_.calendar,
           .timer = services_.nightlyTimer,
           .desktop = services_.desktop,
           .drive = *drive_,
           .log = hub::ModelLog(context_->bundleId()),
           .assigned = told(Field::schedule)},
          this)),
      notices_(new hub::Notices({.defaults = context_->defaults(),
                                 .services = services_,
                                 .assigned = told(Field::notices)},
                                this)),
      triggers_(new hub::Triggers(
          {.services = services_,
           .drive = *drive_,
           .photos = *photos_,
           .files = *files_,
           .checking = *checking_,
           .scheduling = *scheduling_,
           .notices = *notices_,
           .options = options_,
           .rules = rules_,
           .workEnded = [this] {
               if (onRunEnd) onRunEnd();
           }},
          this)),
      rules_(modelFacts()),
      aids_{.windows = services_.windows,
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
                .desktop = services_.desktop,
                .aids = aids_} {
    // The drive is built with a reference to the files run, so the files run can learn of the
    // drive only afterwards. The rules likewise exist only once the concerns do, which is why the
    // status gets them here. restore() comes last because it uses all of these.
    files_->setDestination(*drive_);
    status_->computeBy(rules_);
    restore();
}

// The concerns are children of this QObject, so they are deleted in the base destructor, after the
// model's own members are gone. Their destructors must not reach back into those members.
BackupModel::~BackupModel() = default;

// Gives null both for a null object and for one of another class. The result points into the model
// and is valid only as long as the model lives.
const hub::Concerns* hub::concernsOf(const QObject* model) {
    const auto* hub = qobject_cast<const BackupModel*>(model);
    return hub ? &hub->concerns() : nullptr;
}

// Without chainPending(), the moment between one run's end and the start of the chained one would
// read as idle, and the application could end there.
bool BackupModel::isRunning() const {
    return photos_->progress().has_value() || catalogs_.takingBack() || files_->filesRunning() ||
           triggers_->chainPending() || checking_->isRunning();
}

void BackupModel::logFailure(std::string_view failure) const {
    hub::ModelLog(context_->bundleId()).failed(failure);
}

void BackupModel::restore() {
    // Assigned directly instead of through setHistory(): the model is still being constructed, so
    // no view is bound that would need the signal.
    history_ = HistoryStore(context_->folders().app / "history.json", services_.calls, services_.clock.now,
                            [this](const std::string& line) { logFailure(line); })
                   .load();
    // Has to come before restoreLastRun(), which picks the reports to show by the drive's backup
    // id.
    drive_->adoptRestored();
    restoreRecords();
    restoreLastRun();
    // The destination asked for a preview before the options were restored: it is replaced
    // by one computed with the user's options, the first one anyone sees.
    if (drive_->destination()) {
        libraryTask.cancel();
        libraryTask = {};
        // Forced, since an unforced request does nothing while a preview is being computed or the
        // last one is under a minute old.
        refreshPreview(true);
    }
}

void BackupModel::restoreRecords() {
    auto& defaults = context_->defaults();
    // With no stored options the standard ones apply; they are not written back to the store.
    options_ = storedRecord::read<BackupOptions>(defaults, "options").value_or(BackupOptions::standard);
}

// Must run only once, as a second call would connect the signals again and save each change twice.
// The connections follow the first showing, so that showing cannot reach keepLastRun() at all.
void BackupModel::restoreLastRun() {
    lastRuns_ = lastRunStore(context_->folders().app, context_->bundleId()).load().value_or(LastRuns{});
    showKeptRun();
    connect(photos_, &hub::PhotosRun::reportChanged, this, &BackupModel::keepLastRun);
    connect(files_, &hub::FilesRun::filesReportChanged, this, &BackupModel::keepLastRun);
}

// With no destination, or one without a record, `kept` is null: the photos report is forgotten and
// the files report stays. If a photos run is going on and the files run is idle, only the files
// report is replaced.
void BackupModel::showKeptRun() {
    const std::optional<std::string> id = drive_->backupId();
    const LastRun* kept = id ? lastRuns_.of(*id) : nullptr;
    // The reports' signals arrive as direct calls on this thread, so they fall while the flag is
    // set and keepLastRun() ignores them. This also leaves lastRuns_ untouched while `kept`, found
    // in it, is in use. A queued connection would deliver them after the flag is cleared.
    showingKept_ = true;
    if (!photos_->progress()) {
        if (kept) photos_->restoreReport(kept->report);
        else photos_->forgetReport();
    }
    // A folder whose backup has no run kept leaves the files report as it is: a run chained
    // on to it comes with its own.
    if (kept && !files_->filesRunning()) files_->restoreReport(kept->files);
    showingKept_ = false;
}

void BackupModel::keepLastRun() {
    // Until a run of this instance has spoken, what it shows is what the history tells.
    const std::optional<std::string> id = drive_->backupId();
    // A files report that changes before any photos report is set is therefore not kept by itself.
    if (showingKept_ || !id || !photos_->reportSet()) return;
    // Both reports go into one record, so a change of either stores the current state of both.
    lastRuns_.keep(LastRun{.backupId = *id,
                           .report = photos_->report(),
                           .files = files_->filesReport(),
                           .lastBackup = drive_->lastBackup()});
    // The job holds copies and not the model, so later changes cannot alter what it writes and it
    // can outlive the model. Jobs run in the order they were added, so the newest set of records
    // is the last one written.
    historySaves_->add([store = lastRunStore(context_->folders().app, context_->bundleId()), runs = lastRuns_,
                        log = larkspur::Log(context_->bundleId(), "model")] {
        try {
            store.save(runs);
        } catch (const std::exception& e) {
            // A failed save is only logged. The records stay in memory, and the next change writes
            // the whole set again.
            log.error(std::string("the last run's reports could not be saved: ") + e.what());
        }
    });
}

namespace json = larkspur::json;

// BackupRef is an alias of a type in this namespace, so argument-dependent lookup finds the
// overload here.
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
    // Unlike the device, the uuid may be missing, so a volume stored without one can still be
    // read.
    volume.uuid = json::optional<std::string>(in, "uuid");
    volume.device = json::required<std::string>(in, "device");
}

// The volume's members and the drive's name side by side.
void to_json(larkspur::Json& out, const DriveVolume& known) {
    // Writes into the same object as the name, giving one flat object with "uuid", "device" and
    // "name". A new member of the volume must not use the key "name".
    to_json(out, known.volume);
    json::put(out, "name", known.name);
}

void from_json(const larkspur::Json& in, DriveVolume& known) {
    // Reads from the same flat object, not from a nested one, to match the writer above.
    from_json(in, known.volume);
    known.name = json::required<std::string>(in, "name");
}

void to_json(larkspur::Json& out, const BackupModel::LastBackup& last) {
    json::put(out, "date", last.date);
    json::put(out, "added", last.added);
}

// Both keys are required here; a key renamed in one of the two functions must be renamed in the
// other.
void from_json(const larkspur::Json& in, BackupModel::LastBackup& last) {
    last.date = json::required<larkspur::Date>(in, "date");
    last.added = json::required<int64_t>(in, "added");
}

}  // namespace orrery
