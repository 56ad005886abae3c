#pragma once
// The hub of the application's state, on the main thread, that the windows bind to. It owns
// the concerns, each holding its own state: the library's facts, the destination, the photos
// run, the files run, the check, the schedule and the notices. Every assignment emits its
// change signal, also one that leaves the value as it was, so that a view bound to the field
// always redraws. The values computed from the state of several concerns are its rules'
// (ModelRules.h), published by its status (Status.h) once per turn of the event loop and
// only when they differ; the operations that change more than one concern are the model's. Plain fields
// notify nobody. Settings are kept in the context's defaults store.
#include "LarkspurKit/AppContext.h"
#include "Orrery/model/Checking.h"
#include "Orrery/model/Concerns.h"
#include "Orrery/model/DerivedValues.h"
#include "Orrery/model/Destination.h"
#include "Orrery/model/FilesRun.h"
#include "Orrery/model/FolderVolumes.h"
#include "Orrery/model/LastRun.h"
#include "Orrery/model/LibraryFacts.h"
#include "Orrery/model/LocalCatalogs.h"
#include "Orrery/model/ModelRecords.h"
#include "Orrery/model/ModelServices.h"
#include "Orrery/model/Operations.h"
#include "Orrery/model/Notices.h"
#include "Orrery/model/PhotosRun.h"
#include "Orrery/model/RunContext.h"
#include "Orrery/model/RunDriver.h"
#include "Orrery/model/Scheduling.h"
#include "Orrery/model/Status.h"
#include "Orrery/model/Thumbs.h"
#include "Orrery/model/Triggers.h"
#include "Orrery/model/WindowAids.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/runtime/SerialWork.h"
#include "Orrery/runtime/Workers.h"
#include "OrreryCore/catalog/BackupCheck.h"
#include "OrreryCore/catalog/BackupInfo.h"
#include "OrreryCore/model/FileSource.h"
#include "OrreryCore/catalog/HistoryEntry.h"
#include "OrreryCore/model/NotchPlan.h"
#include "OrreryCore/model/PhotoSource.h"
#include "OrreryCore/plan/BackupOptions.h"
#include "OrreryCore/run/RunPolicy.h"
#include "OrreryCore/run/RunProgress.h"
#include "OrreryCore/model/RunReport.h"
#include "OrreryCore/run/RunSettings.h"
#include <QObject>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orrery {

// The live source of that name over the user's folder for it (the XDG user directory for
// "Desktop" and "Documents"); none for any other name.
std::shared_ptr<FileSource> makeLiveFileSource(const std::string& name);
// The folder that source reads; none for any other name.
std::optional<std::filesystem::path> liveFileSourceFolder(const std::string& name);

class BackupModel : public QObject, public hub::Operations {
    Q_OBJECT
    // The concerns, and what spans them.
    Q_PROPERTY(orrery::hub::LibraryFacts* library READ library CONSTANT)
    Q_PROPERTY(orrery::hub::Destination* drive READ drive CONSTANT)
    Q_PROPERTY(orrery::hub::PhotosRun* photos READ photos CONSTANT)
    Q_PROPERTY(orrery::hub::FilesRun* files READ files CONSTANT)
    Q_PROPERTY(orrery::hub::Checking* checking READ checking CONSTANT)
    Q_PROPERTY(orrery::hub::Scheduling* scheduling READ scheduling CONSTANT)
    Q_PROPERTY(orrery::hub::Notices* notices READ notices CONSTANT)
    // The values computed from several concerns: the status sentence, the cards' lines, ...
    Q_PROPERTY(orrery::hub::Status* status READ status CONSTANT)
    // The backup options as a map; a window writes a map of the same form (a malformed one
    // is refused, logged, and changes nothing).
    Q_PROPERTY(QVariant options READ optionsValue WRITE changeOptions NOTIFY optionsChanged)
    Q_PROPERTY(qint64 windowShows READ windowShows WRITE setWindowShows NOTIFY windowShowsChanged)
    // Written only by the main window's fitter.
    Q_PROPERTY(bool windowUserSized READ windowUserSized WRITE setWindowUserSized NOTIFY windowUserSizedChanged)
    // Seconds the hero band rests on a finished scene.
    Q_PROPERTY(double restingFor READ restingFor WRITE setRestingFor NOTIFY restingForChanged)
    // Every run's entry, newest first.
    Q_PROPERTY(QVariant history READ historyValue NOTIFY historyChanged)

public:
    using Access = LivePhotoSource::Access;
    using Path = std::filesystem::path;

    using Activity = orrery::Activity;

    using BackupRef = orrery::BackupRef;
    using LastBackup = orrery::LastBackup;
    using Facts = orrery::Facts;
    using Screen = orrery::Screen;
    using Check = orrery::Check;
    using Foot = orrery::Foot;

    // Restores the state from the context's defaults and state folder; `source` may be
    // none. The watchers and the schedule are started later, by start().
    BackupModel(std::shared_ptr<larkspur::AppContext> context, std::shared_ptr<PhotoSource> source,
                ModelServices services, QObject* parent = nullptr);
    ~BackupModel() override;

    const BackupOptions& options() const override { return options_; }
    // The options a window may change; stored by the settings' own code.
    void setOptions(BackupOptions value) override;
    int64_t windowShows() const { return windowShows_; }
    // Raised by the main window each time it is shown again.
    void setWindowShows(int64_t value);
    const std::vector<HistoryEntry>& history() const { return history_; }

    // The concerns, made with the model and owned by it.
    hub::LibraryFacts* library() const { return library_; }
    hub::Destination* drive() const { return drive_; }
    hub::PhotosRun* photos() const { return photos_; }
    hub::FilesRun* files() const { return files_; }
    hub::Checking* checking() const { return checking_; }
    hub::Scheduling* scheduling() const { return scheduling_; }
    hub::Notices* notices() const { return notices_; }
    hub::Status* status() const { return status_; }
    // What starts a backup by itself.
    hub::Triggers* triggers() const { return triggers_; }
    // The local catalogs in the state folder.
    hub::LocalCatalogs& catalogs() { return catalogs_; }
    const hub::LocalCatalogs& catalogs() const { return catalogs_; }
    // The rules of the values that read several concerns, which the status publishes.
    const hub::ModelRules& rules() const { return rules_; }
    // All of them, as a window's value takes them (hub::concernsOf).
    const hub::Concerns& concerns() const { return concerns_; }

    // What a window may change beside its concerns' operations.
    bool windowUserSized() const override { return windowUserSized_; }
    void setWindowUserSized(bool value) override;
    double restingFor() const { return restingFor_; }
    void setRestingFor(double seconds);
    // A window asked for what it may not do: the journal says what and why.
    void logRefusal(std::string_view what, std::string_view why) const override;

    // Work the model started still goes: a photos run, the drive's catalog being taken back
    // (a run asked for meanwhile starts once it has been), its files run, the chained run on
    // the second drive that is about to start, or a check. The application stays while it
    // does, so that each run ends and saves its state.
    bool isRunning() const;

    // What a new destination means beyond the drive (hub::Destination: Destination.h, which
    // changes the destination, claims a folder's backup and keeps the second drive), the
    // local catalogs, the diagnostic file and a dropped folder. All on the main thread.
    //
    // The drive's catalog of the backup in `folder` became the local one: when the folder
    // is still the destination, its facts and the preview are read again with it.
    void catalogTakenBack(const Path& folder);
    // Asks for a folder and makes it the destination once a look at it has answered; when
    // nothing runs then, what it holds is the backup from now on.
    Q_INVOKABLE void chooseFolder() override;
    // Asks for a folder and makes it the destination, the current one the second drive, once
    // a look at it has answered. Only while nothing runs, then and when asked.
    Q_INVOKABLE void addSecondDrive() override;
    // The second drive becomes the destination, the destination the second drive; a drive
    // settling and a trigger waiting for power belonged to the old one. Only while nothing
    // runs.
    Q_INVOKABLE void switchToOtherDrive() override;
    // Writes the diagnostic report to a new file under "Diagnostics" in the state folder
    // and reveals it; its path, or none when the folder or the file cannot be made.
    std::optional<Path> writeDiagnosticsFile();
    // The same for a window: the new file's path, or undefined.
    Q_INVOKABLE QVariant writeDiagnostics();
    // Makes the first dropped folder the destination, once a look at what was dropped has
    // answered: `taken` (when given) is told whether one was. False, and `taken` told so at
    // once, when work runs or nothing dropped is a local path; true when it is looked at.
    bool dropFolder(const std::vector<larkspur::Url>& urls, std::function<void(bool taken)> taken = {});
    // The same for a window: the dropped URLs, decoded once.
    Q_INVOKABLE bool dropFolder(const QVariantList& urls);
    // Makes the folder at `folder` the destination, as `orrery use-folder` asks, once a look
    // at it has answered: `answered` gets why it was not taken (it is not an absolute path,
    // work runs, it cannot be read or is no folder, it shares the photo library's folder or
    // a ticked file source's, its disk has not answered in silentAfter, or another folder
    // was chosen or the destination moved meanwhile), or none once it is the destination.
    // Taken, it is answered once its drive has been looked at. Never called when the model
    // goes first.
    void useFolder(const Path& folder, std::function<void(const std::optional<std::string>&)> answered);
    // Takes the folder at `folder` as it is, as `orrery take-as-it-is` asks: the photo
    // library's folder, or a ticked file source's, that holds something where the disk it
    // lay on is no longer mounted is read from now on (the card's Back Up This Folder As It
    // Is, or ticking the source anew). Why it was not taken (not an absolute path, work
    // runs, no such folder is read, it is read already, nothing lies there), or none.
    std::optional<std::string> takeAsItIs(const Path& folder);

    // Running a photos backup (the run itself is the concern hub::PhotosRun: PhotosRun.h).
    // Each starts a run when one can start; otherwise nothing happens and nothing is shown.
    //
    // Back Up Now: a manual run with downloads and the removal brake.
    Q_INVOKABLE void backUpNow() override;
    // A manual run without the removal brake, so that the removals it held back go: the
    // report that offered them goes first, and the drive's facts are read again for the run.
    Q_INVOKABLE void backUpMovingHeldBack() override;
    // Pauses the running photos run, or lets it go on again.
    Q_INVOKABLE void togglePause() override;
    // Stops the running check, else the files run, else the photos run; each ends by itself.
    Q_INVOKABLE void stop() override;
    // At the application's end: the photos run, the files run and the check are each told
    // to stop for the user, and no run, files run, chained run or check starts from now on.
    // Each ends by itself at its next safe point, saving its state; isRunning() says when
    // all have. `by` names what ended the application when that was not the user (a signal
    // such as "SIGTERM", or "sessionEnd"): the run-end lines name it in the user's place.
    void endWork(std::optional<std::string> by = std::nullopt);
    // At the process's end: waits, at most `within`, for the history saves still queued, so
    // that the entry of a run that just ended is in its file, and its reports in theirs;
    // whether they all ran.
    bool settleSaves(std::chrono::milliseconds within) { return historySaves_->settle(within); }
    // Runs again, copying the missing files the last run held back.
    Q_INVOKABLE void backUpApprovingMissing() override;
    // Hands a finished photos run to the files backup (hub::FilesRun: FilesRun.h), then the
    // second drive its turn (hub::Triggers::chainOtherDrive) and the application the end of the work.
    void runFiles(const RunReport& report, bool wasChained);
    // The triggers (hub::Triggers: Triggers.h) start watching the volumes, the power and the
    // wake, the timed schedule is armed and a slot missed while the application was not
    // running considered; the stale-backup notice is checked 2 s later.
    void start();


    // Check My Backup (the check itself is the concern hub::Checking: Checking.h).
    //
    // A check's end, for the rest of the application: its notice, the preview when it found
    // files to look at, the announcement and the end of the work.
    void checkEnded(const BackupCheck::Report& report, bool returned);

    // The preview of the next run and the library's facts, on the main thread. Every
    // catalog opened here is opened read-only, so that this work may go on beside a run or a
    // check on the same database.
    //
    // Looks at the access, the library, the drive and the file sources again (lookAgain);
    // once that is shown, and without access, empties the years when there is no
    // destination or its drive is unusable. With access and a source, counts the library on
    // a worker and then asks for a preview (not forced); a failed count changes nothing.
    // `done` runs on the main thread once all that has finished, and never once the model
    // is gone.
    void refresh(std::function<void()> done);
    // Looks at the library, the drive and the file sources again on workers, and runs
    // `then` once each look has been shown (or its disk has not answered for long).
    void lookAgain(std::function<void()> then);
    Q_INVOKABLE void refresh() override { refresh(std::function<void()>{}); }
    // refresh(done) once the looks have been shown.
    void looked(std::function<void()> done);
    // Recomputes the preview of the next run on a worker; not forced, it does nothing while
    // one is computed or the last one is younger than a minute. When no backup can run, the
    // years and recent photos come from the local catalog or from the library alone.
    void refreshPreview(bool force);
    // Idle, with access, no years, no local catalog and no usable drive.
    bool wantsLibraryYears() const;
    // Fills empty years and recent photos from the local catalog, for the same destination.
    void refreshFromCatalog();
    // Counts the years of the library alone, one computation at a time.
    void refreshLibraryYears();

    // Export Photo Details: the local catalog as comma-separated text, to a place the user
    // picks.
    Q_INVOKABLE void exportPhotoDetails() override;

    // Plain fields.
    const std::shared_ptr<larkspur::AppContext>& context() const { return context_; }
    ModelServices& services() { return services_; }
    const ModelServices& services() const { return services_; }
    const std::shared_ptr<PhotoSource>& source() const { return source_; }
    // Installed by the application entry: called when a photos run, a files run or a check
    // has ended.
    void setOnRunEnd(std::function<void()> callback) { onRunEnd = std::move(callback); }
    // Installed by the application entry: shows the history window.
    void setOpenHistory(std::function<void()> show) { openHistory = std::move(show); }
    // Shows the history window, once the application entry has installed it.
    void showHistory() override;
    // The loader of thumbnails for the recent strip: a square rendering of an asset at a
    // pixel size; it yields no image until the application installs the library's.
    using Thumbs = orrery::Thumbs;
    const Thumbs& thumbs() const { return thumbs_; }
    void installThumbs(Thumbs loader) { thumbs_ = std::move(loader); }
    // The main window measured the height its content needs; 0 while it needs none.
    void contentNeeds(double height) override { windowNeeded_ = height; }
    double windowNeeded() const { return windowNeeded_; }
    // A photos run's driver is held: from its making until its run has ended.
    bool holdsRunDriver() const { return photos_->holdsDriver(); }
    // The thumbnails a window starts with before its own loads: empty when the model is made
    // and never filled.
    const std::map<std::string, platform::photos::Image> renderThumbs;

    // The properties' reads, as QML reads them.
    QVariant optionsValue() const;
    // Refused (logged) unless the map is options as `options` gives them.
    void changeOptions(const QVariant& options);
    QVariant historyValue() const;


signals:
    void optionsChanged();
    void windowShowsChanged();
    void windowUserSizedChanged();
    void restingForChanged();
    void historyChanged();

private:
    friend class ModelProbe;

    // Assigns the history, emits its change and marks the derived values that read it.
    void setHistory(std::vector<HistoryEntry> value);
    // What the rules read: the concerns' state, made before them, and the hub's own fields.
    hub::ModelFacts modelFacts() const;

    // The fields the derived values read, one bit each (a concern is one).
    using Field = hub::Status::Field;

    // The field was assigned: its readers are computed again in this turn's announcement.
    void touch(Field which);
    // The status told of the field's assignments.
    hub::StatusField told(Field which) { return {status_, hub::Status::bit(which)}; }
    void restore();
    void restoreRecords();
    // The last run's reports an earlier instance kept for the destination's backup are
    // this one's; from then on each change of either report is kept (LastRun.h).
    void restoreLastRun();
    void keepLastRun();
    // The reports kept for the destination's backup are shown; without a record of it no
    // photos report is, and the history tells of its last run, as in an instance started
    // now. The photos report stays while a photos run goes on, the files report while a
    // files run does.
    void showKeptRun();
    // Writes a failure of the model's work to the journal: what failed and the system's text.
    void logFailure(std::string_view failure) const;
    // Counts the library on a worker: `counted` gets the counts on the main thread, and
    // `done` runs after it, also when counting failed (logged) or was not answered.
    void countLibrary(std::function<void(BackupModel&, const LibraryCounts&)> counted, std::function<void()> done);

    // Makes the first folder of `folders` the destination, as use-folder and a drop ask, once
    // a look at them has answered: `answered` gets why none was taken, or none once it is
    // the destination. A drop leaves the library's folder and the ticked sources' to the
    // drive's verdict (`refuseLibrary` false).
    void takeFolder(std::vector<Path> folders, bool refuseLibrary,
                    std::function<void(const std::optional<std::string>&)> answered);
    // What the model does with the folder a look at the user's choice found, for takeFolder.
    std::optional<std::string> takeChosen(const hub::Destination::Choice& choice, bool refuseLibrary);
    // What a photos run's start means for the rest: the check keeps only what it still
    // offers, a trigger that waited for power is let go, a preview under way stops; whether
    // the finished check's files were queued for the run.
    bool runStarting();
    // What a photos run's end means for the rest: its history entry, the files run and the
    // second drive's turn, the notices, the check, the last backup, the drive's facts, the
    // schedule, the preview, the announcement and the end of the work.
    void runEnded(const RunReport& report, const RunContext& context);
    void recordHistory(const RunReport& report, const std::string& id);
    // The destination moved to another folder: what belonged to the old one goes (the report,
    // a finished check, the years, the recent photos, the plan, refused file sources, a drive
    // settling) and the preview is computed again.
    void destinationMoved();
    // The folder panel's choice; none when cancelled.
    std::optional<Path> askFolder();


    // Plain fields: internal records no view draws, and the handles of the model's tasks.
    // The backup whose history a window drawn without a live backup shows; none in normal
    // operation.
    std::optional<std::string> renderBackupId;
    std::function<void()> onRunEnd;
    std::function<void()> openHistory;
    larkspur::Date previewAt = larkspur::Date{-1e12};
    // The library's counts changed since the years shown were counted.
    bool yearsLag = false;
    Workers::Handle previewTask;

    Thumbs thumbs_ = [](const std::string&, int64_t, std::stop_token) -> std::optional<platform::photos::Image> {
        return std::nullopt;
    };
    double windowNeeded_ = 0;
    // The worker job that counts the library's years.
    Workers::Handle libraryTask;

    std::shared_ptr<larkspur::AppContext> context_;
    std::shared_ptr<PhotoSource> source_;
    ModelServices services_;
    // Saves of the history file and of the last run's reports, in the order they were made.
    std::shared_ptr<SerialWork> historySaves_;
    hub::LocalCatalogs catalogs_;
    // Read by the library's concern and the files run as they are made.
    hub::FolderVolumes folderVolumes_;

    // Made first: every concern's assignment marks its values stale.
    hub::Status* status_ = nullptr;
    hub::LibraryFacts* library_ = nullptr;
    // The drive reads the files run: made before it.
    hub::FilesRun* files_ = nullptr;
    hub::Destination* drive_ = nullptr;
    hub::PhotosRun* photos_ = nullptr;
    hub::Checking* checking_ = nullptr;
    hub::Scheduling* scheduling_ = nullptr;
    hub::Notices* notices_ = nullptr;
    hub::Triggers* triggers_ = nullptr;
    // Made after the concerns it reads.
    hub::ModelRules rules_;
    const hub::WindowAids aids_;
    const hub::Concerns concerns_;
    bool windowUserSized_ = false;
    double restingFor_ = 12.0;

    BackupOptions options_ = BackupOptions::standard;
    int64_t windowShows_ = 0;
    std::vector<HistoryEntry> history_;
    // The last run of each backup, as the state folder keeps it.
    LastRuns lastRuns_;
    // The kept reports are being shown: that is no change to keep.
    bool showingKept_ = false;
};

}  // namespace orrery
