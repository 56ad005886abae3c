#pragma once
// The one object that holds the application's state, on the main thread. Published fields
// have a getter, a setter and a change signal that every assignment emits, also one that
// leaves the value as it was, so that a view bound to the field always redraws; plain
// fields notify nobody. Settings are kept in the context's defaults store.
#include "LarkspurKit/AppContext.h"
#include "Orrery/ModelServices.h"
#include "Orrery/RunContext.h"
#include "Orrery/RunDriver.h"
#include "Orrery/SerialWork.h"
#include "Orrery/Workers.h"
#include "OrreryCore/BackupCheck.h"
#include "OrreryCore/BackupInfo.h"
#include "OrreryCore/DriveSlot.h"
#include "OrreryCore/DriveUse.h"
#include "OrreryCore/FileSource.h"
#include "OrreryCore/FilesReport.h"
#include "OrreryCore/FilesStop.h"
#include "OrreryCore/Glance.h"
#include "OrreryCore/HistoryEntry.h"
#include "OrreryCore/JobCarry.h"
#include "OrreryCore/LastCheck.h"
#include "OrreryCore/Layout.h"
#include "OrreryCore/Library.h"
#include "OrreryCore/Notice.h"
#include "OrreryCore/NotchPlan.h"
#include "OrreryCore/PhotoSource.h"
#include "OrreryCore/BackupOptions.h"
#include "OrreryCore/ResumeCounts.h"
#include "OrreryCore/RoomLine.h"
#include "OrreryCore/RunPolicy.h"
#include "OrreryCore/RunPreview.h"
#include "OrreryCore/RunProgress.h"
#include "OrreryCore/RunReport.h"
#include "OrreryCore/RunSettings.h"
#include "OrreryCore/Schedule.h"
#include "OrreryCore/SteadScene.h"
#include "OrreryCore/TimeLeft.h"
#include "OrreryCore/YearBox.h"
#include <QObject>
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orrery {

class FilesStateStore;

// The live source of that name over the user's folder for it (the XDG user directory for
// "Desktop" and "Documents"); none for any other name.
std::shared_ptr<FileSource> makeLiveFileSource(const std::string& name);

class BackupModel : public QObject {
    Q_OBJECT

public:
    using Access = LivePhotoSource::Access;
    using Path = std::filesystem::path;

    enum class Activity { idle, backup, check };

    // The stop request of a running check: set once, from the main thread, and read by the
    // check's worker; the same one-way request as a files run's.
    using StopFlag = FilesStop;

    // The backup identity remembered for a folder.
    struct BackupRef {
        std::string path;
        std::string id;
        friend bool operator==(const BackupRef&, const BackupRef&) = default;
    };

    // The last complete backup of the drive.
    struct LastBackup {
        larkspur::Date date;
        int64_t added = 0;
        friend bool operator==(const LastBackup&, const LastBackup&) = default;
    };

    // What the destination's record and the local catalog say.
    struct Facts {
        std::optional<BackupInfo> info;
        std::optional<Path> catalog;
        std::optional<LayoutKind> layout;
        std::optional<JobCarry> carry;
        friend bool operator==(const Facts&, const Facts&) = default;
    };

    // What the main window shows.
    struct Screen {
        struct NoAccess {
            Access access;
            friend bool operator==(const NoAccess&, const NoAccess&) = default;
        };
        struct Unusable {
            std::string driveName;
            DriveUse::Reason reason;
            friend bool operator==(const Unusable&, const Unusable&) = default;
        };
        struct NoDrive { friend bool operator==(const NoDrive&, const NoDrive&) = default; };
        struct Ready { friend bool operator==(const Ready&, const Ready&) = default; };
        std::variant<NoAccess, Unusable, NoDrive, Ready> value;
        friend bool operator==(const Screen&, const Screen&) = default;
    };

    // Check My Backup, running or done.
    struct Check {
        struct Running {
            int64_t done = 0;
            int64_t total = 0;
            friend bool operator==(const Running&, const Running&) = default;
        };
        struct Done {
            BackupCheck::Report report;
            int64_t copyable = 0;  // catalogued files Copy Again would take out of the catalog
            bool queued = false;    // they are queued for the next backup
            friend bool operator==(const Done&, const Done&) = default;
        };
        std::variant<Running, Done> value;
        static Check running(int64_t done, int64_t total) { return {Running{done, total}}; }
        static Check done(BackupCheck::Report report, int64_t copyable, bool queued) {
            return {Done{std::move(report), copyable, queued}};
        }
        bool isRunning() const { return std::holds_alternative<Running>(value); }
        friend bool operator==(const Check&, const Check&) = default;
    };

    // The file sources a user can tick, in the order a files run copies them.
    static constexpr std::array<const char*, 3> fileSourceNames{"iCloud Drive", "Desktop", "Documents"};

    // Restores the state from the context's defaults and state folder; `source` may be
    // none. The watchers and the schedule are started later, by start().
    BackupModel(std::shared_ptr<larkspur::AppContext> context, std::shared_ptr<PhotoSource> source,
                ModelServices services, QObject* parent = nullptr);
    ~BackupModel() override;

    // Published fields.
    Access access() const { return access_; }
    void setAccess(Access value);
    const std::optional<LibraryCounts>& counts() const { return counts_; }
    void setCounts(std::optional<LibraryCounts> value);
    const std::optional<Path>& destination() const { return destination_; }
    void setDestination(std::optional<Path> value);
    const std::string& driveName() const { return driveName_; }
    void setDriveName(std::string value);
    const std::optional<DriveUse>& driveUse() const { return driveUse_; }
    void setDriveUse(std::optional<DriveUse> value);
    const Facts& facts() const { return facts_; }
    void setFacts(Facts value);
    std::optional<int64_t> driveFree() const { return driveFree_; }
    void setDriveFree(std::optional<int64_t> value);
    int64_t driveUnit() const { return driveUnit_; }
    void setDriveUnit(int64_t value);
    const std::optional<std::string>& folderLine() const { return folderLine_; }
    void setFolderLine(std::optional<std::string> value);
    const std::optional<RunPreview>& lastPlan() const { return lastPlan_; }
    void setLastPlan(std::optional<RunPreview> value);
    const std::optional<RunProgress>& progress() const { return progress_; }
    void setProgress(std::optional<RunProgress> value);
    const std::optional<RunReport>& report() const { return report_; }
    void setReport(std::optional<RunReport> value);
    // How the latest run ended, when it stopped: its report's stop, else, before any run
    // of this model, the history's for the current backup.
    std::optional<StopReason> latestStop() const;
    bool paused() const { return paused_; }
    void setPaused(bool value);
    const std::optional<LastBackup>& lastBackup() const { return lastBackup_; }
    // Assigns and stores under "lastBackup"; none removes the key.
    void setLastBackup(std::optional<LastBackup> value);
    const std::optional<LastCheck>& lastCheck() const { return lastCheck_; }
    // Assigns and stores under "lastCheck".
    void setLastCheck(std::optional<LastCheck> value);
    std::optional<int64_t> backupBytes() const { return backupBytes_; }
    void setBackupBytes(std::optional<int64_t> value);
    const std::vector<YearBox>& years() const { return years_; }
    void setYears(std::vector<YearBox> value);
    const std::vector<std::string>& recent() const { return recent_; }
    void setRecent(std::vector<std::string> value);
    const std::vector<std::string>& runRecent() const { return runRecent_; }
    void setRunRecent(std::vector<std::string> value);
    bool sameDisk() const { return sameDisk_; }
    void setSameDisk(bool value);
    const Schedule& schedule() const { return schedule_; }
    void setSchedule(Schedule value);
    std::optional<RunPolicy::Wait> waiting() const { return waiting_; }
    void setWaiting(std::optional<RunPolicy::Wait> value);
    std::optional<double> timeLeft() const { return timeLeft_; }
    void setTimeLeft(std::optional<double> value);
    const std::optional<Check>& check() const { return check_; }
    void setCheck(std::optional<Check> value);
    const BackupOptions& options() const { return options_; }
    void setOptions(BackupOptions value);
    const std::optional<RunPreview>& preview() const { return preview_; }
    void setPreview(std::optional<RunPreview> value);
    int64_t shownPercent() const { return shownPercent_; }
    void setShownPercent(int64_t value);
    int64_t windowShows() const { return windowShows_; }
    void setWindowShows(int64_t value);
    const std::optional<DriveSlot>& otherDrive() const { return otherDrive_; }
    // Assigns and stores under "otherDrive".
    void setOtherDrive(std::optional<DriveSlot> value);
    int64_t checksDone() const { return checksDone_; }
    void setChecksDone(int64_t value);
    const std::set<std::string>& fileSources() const { return fileSources_; }
    void setFileSources(std::set<std::string> value);
    const std::optional<FilesReport>& filesReport() const { return filesReport_; }
    void setFilesReport(std::optional<FilesReport> value);
    bool filesRunning() const { return filesRunning_; }
    void setFilesRunning(bool value);
    const std::set<std::string>& filesRefused() const { return filesRefused_; }
    void setFilesRefused(std::set<std::string> value);
    bool noticesOn() const { return noticesOn_; }
    bool noticesRefused() const { return noticesRefused_; }
    void setNoticesRefused(bool value);
    const std::vector<HistoryEntry>& history() const { return history_; }
    void setHistory(std::vector<HistoryEntry> value);
    NotchPlan::Origin origin() const { return origin_; }
    void setOrigin(NotchPlan::Origin value);
    bool exportFailed() const { return exportFailed_; }
    void setExportFailed(bool value);

    // Derived values.
    Activity activity() const;
    // A photos run or a running check; a files run alone does not count.
    bool isRunning() const;
    Screen screen() const;
    bool canBackUp() const;
    // The entries of the history that belong to the current backup.
    std::vector<HistoryEntry> driveHistory() const;
    // The later of the last backup's date and `nightlySince`.
    std::optional<larkspur::Date> lastRunAnchor() const;
    bool hasPhotosAccess() const;
    // The identifier remembered for the current destination, when `ref` belongs to it.
    std::optional<std::string> backupId(const std::optional<BackupRef>& ref) const;

    // The status sentence every surface shows, with its progress state.
    struct Foot {
        std::string line;
        bool busy = false;                 // a photos run, a files run or a check is going on
        std::optional<double> value;       // fraction done, 0...1; absent: indeterminate or none
        std::optional<std::string> pause;  // title of the pause/resume button
        std::optional<std::string> note;   // a second, smaller line
        bool enabled = false;              // Back Up Now is offered
        std::optional<std::string> label;  // accessibility label of the progress indicator
        friend bool operator==(const Foot&, const Foot&) = default;
    };
    // The sentence for the model's state, the first rule that applies winning; `full` false
    // (the notch's captions) only leaves out the export failure.
    Foot foot(bool full) const;
    // The idle sentence: what is missing, else what the next run would do.
    std::string readyFoot() const;
    // What is missing before a backup can run; none when nothing is.
    std::optional<std::string> needsFoot() const;
    // Access to the photos and a destination whose drive is usable or simply not mounted.
    bool isSetUp() const;
    // How far the stopped or unfinished backup came; none when nothing waits to carry on.
    std::optional<ResumeCounts> resumeCounts() const;
    // The whole percent a progress surface shows: by bytes, else by files; at most 99
    // until the run is finishing.
    static int64_t percentShown(const RunProgress& progress);
    // What the finished check found to look at: none when there is no finished check to
    // speak of (a run goes on, no check, a running or stopped one); else the count of
    // missing and changed files, none inside when that is 0.
    std::optional<std::optional<int64_t>> checkLookCount() const;
    // The hero band's scene.
    SteadScene scene() const;
    // `years` with the files the running backup has landed moved from copying to done.
    std::vector<YearBox> shownYears() const;
    // The identifiers the current or last run copied, then the stored recent ones not
    // among them, at most 12; the stored ones alone when the run copied none.
    std::vector<std::string> recentIds() const;

    // The lines of the main window's cards and the warnings of its cards column.
    std::vector<std::string> photosCardLines() const;
    std::vector<std::string> driveCardLines() const;
    // The drive's room after the last computed preview's work, keeping the runs' reserve.
    std::optional<RoomLine> room() const;
    // The room verdict as a line; empty without a verdict.
    std::vector<std::string> roomLine() const;
    std::set<std::string> cardWarnings() const;
    // The last check of the current backup; none for another backup's or an empty one.
    std::optional<std::string> lastCheckLine() const;
    std::string nextCardTitle() const;
    // The running or last backup with the check's findings; also the Last Backup reply.
    std::vector<std::string> lastBackupLines() const;
    // The work the next backup takes up: files to copy again, a stopped run to carry on.
    std::vector<std::string> nextPendingLines() const;
    // When the next backup runs; a scheduled run's wait replaces the schedule's lines.
    std::vector<std::string> nextBackupLine() const;
    // nextBackupLine without the connect line when both schedules are on.
    std::vector<std::string> nextBackupShort() const;
    // The drive the schedule backs up to: none without a destination or with an unusable one.
    std::optional<std::string> scheduleDriveName() const;
    std::vector<std::string> filesCardLines() const;
    // The ticked file sources the system refused to let us read.
    std::set<std::string> refusedFilesLine() const;

    // Persistence.
    void saveLastCheck();
    void saveBackupRef();
    void saveOtherDrive();

    // Notices.
    void setNoticesOn(bool on);
    void refreshNoticesRefused();
    // Posts the notice unless notices are off or refused, the main window is in front or
    // its key was sent before; the key is kept only when the post reached the system.
    void postNotice(const std::optional<Notice>& notice);
    // The system dropped the notice posted under `key` after taking it: the key leaves the
    // record, so the notice can come again, and notices count as refused until the refusal
    // is read again.
    void noticeFailed(const std::string& key);
    void clearNotices(const std::string& backupId);
    void checkStaleBackup();

    // Where the backup goes: the destination and its drive's facts, the local catalogs,
    // the second drive, the diagnostic file and a dropped folder. All on the main thread;
    // every file-system failure here is silent and leaves the value it concerns none.
    //
    // The destination's setter only publishes. After assigning a new destination the
    // caller runs adoptDestination with the previous value (changeDestination does both):
    // it stores the destination, clears what belonged to the old folder and refreshes the
    // drive's facts. (destinationChanged() is the field's change signal.)
    void changeDestination(std::optional<Path> folder);
    void adoptDestination(const std::optional<Path>& old);
    // Recomputes and publishes every drive fact, also those that stay as they were.
    void refreshDrive();
    // The folder's backup record and the local catalog found for it, taking the drive's
    // copy of the catalog back first when the local one is missing.
    Facts loadFacts(const Path& folder);
    // Copies the drive's catalog to the local name of backup `id` when no local catalog
    // exists for it, and marks the identifier under "takenBack".
    void takeCatalogBack(const Path& folder, const std::string& id);
    // "catalogs/<name>.sqlite" in the state folder, named by the identifier's StateName.
    Path catalogForBackup(const std::string& backupId) const;
    // "catalogs/<hash>.sqlite": the first 16 hexadecimal digits of the SHA-256 of the
    // folder's absolute path, "." and ".." applied and no trailing "/", links not resolved.
    Path catalogForFolder(const Path& folder) const;
    // Whether a usable folder holds files that are not a backup's.
    bool holdsOtherFiles(const Path& folder, const Facts& facts) const;
    LayoutKind layoutKind() const;
    bool hasBackupRecord() const;
    DriveSlot makeSlot(const Path& folder) const;
    // The remembered second drive is plugged in.
    bool otherDriveHere() const;
    void chooseFolder();
    void addSecondDrive();
    // Makes the current folder the second drive and `folder` the destination.
    void switchDestination(const Path& folder);
    void switchToOtherDrive();
    // Where the backup `id` saved at `saved` lies on the volume mounted at `volume`.
    std::optional<std::string> findBackup(const Path& saved, const std::string& id, const Path& volume) const;
    void openYearFolder(const YearBox& box);
    // Writes the diagnostic report to a new file under "Diagnostics" in the state folder
    // and reveals it; its path, or none when the folder or the file cannot be made.
    std::optional<Path> writeDiagnostics();
    // Makes the first dropped folder the destination; false when none was, or work runs.
    bool dropFolder(const std::vector<larkspur::Url>& urls);
    // Whether `folder` is the photo library's folder, lies in it or holds it (real paths).
    bool sharesLibrary(const Path& folder) const;

    // Running a photos backup, on the main thread. The driver runs on a worker; its
    // progress and its end come back to the main thread, and those of an earlier run, or
    // progress after the end, are dropped.
    //
    // Starts a run when one can start (access, a usable destination, a photo source,
    // nothing running); otherwise nothing happens and nothing is shown. A drive writer,
    // catalog or recorded layout that cannot be opened or read refreshes the drive's facts
    // and starts nothing.
    void backUp(bool network, bool removalBrake, std::optional<int64_t> missingApproved, NotchPlan::Origin origin);
    // The base settings with the layout this backup uses, the options' hidden and removed
    // choices, and `network`.
    RunSettings runSettings(bool network) const;
    // The month language the drive's record names, else the user's.
    std::optional<std::string> monthLanguage() const;
    // Settles the backup's identifier (the record's, else the remembered one, else a new
    // one), remembers it for the folder, moves a catalog kept under the folder's name to the
    // identifier's, and returns the record the run writes.
    BackupInfo prepareCatalog(const Path& destination);
    // Publishes one progress report unless the published one is as new or newer.
    void applyProgress(const RunProgress& p);
    // The end of a run with the driver's report.
    void runFinished(RunReport report, const RunContext& context);
    void togglePause();
    // Stops the running check, else the files run, else the photos run; each ends by itself.
    void stop();
    // At the process's end: waits, at most `within`, for the history saves still queued, so
    // that the entry of a run that just ended is in its file; whether they all ran.
    bool settleSaves(std::chrono::milliseconds within) { return historySaves_->settle(within); }
    // Runs again, copying the missing files the last run held back.
    void backUpApprovingMissing();
    // The finished check still offers files to copy again that no run was asked to copy.
    bool runHadProblems() const;
    // Hands a finished photos run to the files backup (see the file sources below).
    void runFiles(const RunReport& report, bool wasChained);
    // After a scheduled photos run (and its files run): runs the remembered second drive
    // when it is plugged in and due. Never after a manual run, a user's stop, or a run that
    // was itself the chained one.
    void chainOtherDrive(const RunReport& report, bool wasChained);
    // Starts the chained run on the second drive, unless something else runs by then.
    void runChained(RunPolicy::Trigger trigger);

    // Triggers and the timed schedule, on the main thread.
    //
    // Installs the volume, power and wake watchers (replacing those of an earlier call),
    // arms the timed schedule and considers a slot missed while the application was not
    // running; the stale-backup notice is checked 2 s later.
    void start();
    // Decides one automatic trigger: starts a run, or remembers a trigger that waits for
    // power. The second drive takes the trigger when the destination's drive is away.
    void consider(RunPolicy::Trigger trigger);
    // An automatic run: the removal brake on, no missing files approved, downloads as the
    // options allow, probing the network first when a limited one is to be avoided.
    void startScheduled(NotchPlan::Origin origin);
    // Arms the timer at the next slot still to come, or disarms it.
    void scheduleNext();
    // Makes `value` the schedule, stores it and re-arms; both schedules off forgets a
    // waiting trigger. (The published field's signal has the same name and no argument.)
    void scheduleChanged(const Schedule& value);
    void setNightly(bool on);
    void setRepeat(Schedule::Repeat repeats);
    // Sets `nightlySince` and stores it under "nightlySince"; none removes the key.
    void saveNightlySince(std::optional<larkspur::Date> date);
    void nightlyFired();
    // The volume watcher's callbacks, with the volume's mount point.
    void volumeMounted(const Path& volume);
    void volumeWillUnmount(const Path& volume);
    void volumeUnmounted(const Path& volume);
    // A trigger that waits for power is decided again.
    void powerChanged();
    void didWake();

    // File sources and the files run, on the main thread.
    //
    // Ticks or unticks a source and stores the ticked ones sorted under "fileSources"; a
    // ticked source that cannot be read is refused at once, an unticked one no longer is.
    void setFileSource(const std::string& name, bool on);
    // Hands back the cloud items an earlier files run downloaded and left listed in
    // "files/pulled.json"; an unreadable or empty ledger is left as it is.
    void loadPulledLedger();
    // "files/<name>.json" in the state folder, named by the identifier's StateName: the files
    // catalog of the backup remembered for the destination; none without one.
    std::optional<Path> filesCatalogURL() const;
    Path filesCatalogURL(const std::string& backupId) const;
    // Moves the drive copies of files deleted from every source into the source's removed
    // folder on the drive; only while nothing runs. A source that fails is passed over.
    void moveGoneFilesToRemoved();
    // Makes the source of that name; none for a name it does not know. Defaults to
    // makeLiveFileSource.
    std::function<std::shared_ptr<FileSource>(const std::string& name)> makeFileSource = makeLiveFileSource;
    // The worker job of the source the files run has in hand.
    Workers::Handle filesTask;

    // Check My Backup and Copy Again at the Next Backup, on the main thread. Each runs its
    // worker off the main thread; what comes back for another check id is dropped.
    //
    // What a check worker returns: the report and the copyable count; else what failed,
    // with the system's text, when the catalog could not be opened or read or the check
    // failed.
    using CheckResult = std::expected<std::pair<BackupCheck::Report, int64_t>, std::string>;
    // Nothing runs, the destination's record and catalog are known, and the drive is usable
    // or read-only.
    bool canCheck() const;
    // A drive writer on the destination and the local catalog; none when either is missing.
    std::optional<std::pair<std::shared_ptr<DriveWriter>, Path>> checkInputs();
    // Starts a check when one can start; otherwise nothing changes.
    void checkBackup();
    // The end of the check `id` with its worker's result; `backupId` was captured at its start.
    void checkFinished(CheckResult result, const std::string& id, const std::optional<std::string>& backupId);
    // Marks the files the finished check found missing or changed so that the next backup
    // copies them again; only once, and only while there are any.
    void copyAgain();

    // The preview of the next run and the library's facts, on the main thread. Every
    // catalog opened here is opened read-only, so that this work may go on beside a run or a
    // check on the same database.
    //
    // Reads the access again and refreshes the drive; without access, empties the years
    // when there is no destination or its drive is unusable. With access and a source, counts
    // the library on a worker and then asks for a preview (not forced); a failed count
    // changes nothing. `done` runs on the main thread once all that has finished (at once
    // when nothing is counted), and never once the model is gone.
    void refresh(std::function<void()> done = {});
    // Recomputes the preview of the next run on a worker; not forced, it does nothing while
    // one is computed or the last one is younger than a minute. When no backup can run, the
    // years and recent photos come from the local catalog or from the library alone.
    void refreshPreview(bool force);
    // The paths the finished check found missing or changed and that are not yet queued.
    std::set<std::string> checkFindings() const;
    // Idle, with access, no years, no local catalog and no usable drive.
    bool wantsLibraryYears() const;
    // Fills empty years and recent photos from the local catalog, for the same destination.
    void refreshFromCatalog();
    // Counts the years of the library alone, one computation at a time.
    void refreshLibraryYears();
    // The preview worker: the catalog at `catalogFile` opened read-only (up to five tries
    // 0.1 s apart on `clock`), then the glance of the next run; else what failed, with the
    // system's text, when the catalog never opened or the library failed (nothing when it
    // was stopped).
    static std::expected<Glance, std::optional<std::string>> makeGlance(
        PhotoSource& source, const std::optional<Path>& catalogFile, const RunSettings& settings,
        const std::set<std::string>& queued, larkspur::Clock& clock, std::stop_token stop);
    Workers::Handle libraryTask;

    // Export Photo Details: the local catalog as comma-separated text, to a place the user
    // picks.
    bool canExport() const;
    void exportPhotoDetails();

    // Plain fields.
    const std::shared_ptr<larkspur::AppContext>& context() const { return context_; }
    ModelServices& services() { return services_; }
    const std::shared_ptr<PhotoSource>& source() const { return source_; }
    std::optional<BackupRef> backupRef;
    std::optional<larkspur::Date> nightlySince;
    std::optional<std::string> renderBackupId;
    std::function<void()> onRunEnd;
    std::function<void()> openHistory;
    std::shared_ptr<RunSettings> settings;
    double settle = 30.0;
    larkspur::Date runRecentAt = larkspur::Date{-1e12};
    larkspur::Date previewAt = larkspur::Date{-1e12};
    bool windowUserSized = false;
    double windowNeeded = 0;
    double restingFor = 12.0;
    bool ejectPressed = false;
    bool chained = false;
    std::optional<RunPolicy::Trigger> pending;
    // The wait after a mount before its trigger is considered; at most one.
    MainScheduler::Handle settling;
    std::vector<std::function<void()>> stopWatching;
    std::string runId;
    std::string checkId;
    // Present from the driver's making until its run has ended.
    std::shared_ptr<RunDriver> driver;
    Workers::Handle runTask;
    // The estimator behind `timeLeft`.
    TimeLeft clock;
    Workers::Handle previewTask;
    std::shared_ptr<StopFlag> checkStop;
    std::shared_ptr<FilesStop> filesStop;

    // Installed by the application entry.
    // The loader of thumbnails for the recent strip: a square rendering of an asset at a
    // pixel size; it yields no image until the application installs the library's.
    using Thumbs = std::function<std::optional<platform::photos::Image>(const std::string& id, int64_t pixels,
                                                                        std::stop_token stop)>;
    Thumbs thumbs = [](const std::string&, int64_t, std::stop_token) -> std::optional<platform::photos::Image> {
        return std::nullopt;
    };
    // The thumbnails a window starts with before its own loads: empty when the model is made
    // and never filled.
    const std::map<std::string, platform::photos::Image> renderThumbs;

signals:
    void accessChanged();
    void countsChanged();
    void destinationChanged();
    void driveNameChanged();
    void driveUseChanged();
    void factsChanged();
    void driveFreeChanged();
    void driveUnitChanged();
    void folderLineChanged();
    void lastPlanChanged();
    void progressChanged();
    void reportChanged();
    void pausedChanged();
    void lastBackupChanged();
    void lastCheckChanged();
    void backupBytesChanged();
    void yearsChanged();
    void recentChanged();
    void runRecentChanged();
    void sameDiskChanged();
    void scheduleChanged();
    void waitingChanged();
    void timeLeftChanged();
    void checkChanged();
    void optionsChanged();
    void previewChanged();
    void shownPercentChanged();
    void windowShowsChanged();
    void otherDriveChanged();
    void checksDoneChanged();
    void fileSourcesChanged();
    void filesReportChanged();
    void filesRunningChanged();
    void filesRefusedChanged();
    void noticesOnChanged();
    void noticesRefusedChanged();
    void historyChanged();
    void originChanged();
    void exportFailedChanged();

private:
    // Assigns `value` to `field` and emits `changed`, whether or not the value differs.
    template <class T>
    void publish(T& field, T value, void (BackupModel::*changed)()) {
        field = std::move(value);
        (this->*changed)();
    }
    void restore();
    void restoreRecords();
    // Writes a failure of the model's work to the journal: what failed and the system's text.
    void logFailure(std::string_view failure) const;

    // What a run needs opened before it can start.
    struct Opened {
        std::shared_ptr<DriveWriter> writer;
        std::shared_ptr<CatalogStoring> store;
    };
    // Opens the writer and the catalog and completes `settings`; none when either fails.
    std::optional<Opened> openRun(const Path& folder, RunSettings& settings);
    void resetShownState();
    void startRunTask(RunContext context);
    // The driver's progress callback for the run `id`; called on the driver's threads.
    BackupDriver::ProgressCallback progressCallback(const std::string& id);
    void progressArrived(const RunProgress& p, const std::string& id);
    void recordHistory(const RunReport& report, const std::string& id);
    void answerCheck(const RunReport& report);
    void forgetTakenBack(const RunReport& report, const std::string& id);
    void settleCopyAgain(const RunReport& report);
    // Replaces the settle wait with a new one that considers the connect trigger.
    void startSettle();
    // The check worker's progress callback for the check `id`; called on the worker.
    BackupCheck::Progress checkProgress(const std::string& id);

    // The end of a files run, on the main thread; `photos` and `wasChained` are those of
    // the photos run it followed.
    void filesEnded(const FilesDriver::Outcome& outcome, const RunReport& photos, bool wasChained);
    FilesStateStore filesStore();

    std::shared_ptr<larkspur::AppContext> context_;
    std::shared_ptr<PhotoSource> source_;
    ModelServices services_;
    // Saves of the history file, in the order the runs ended.
    std::shared_ptr<SerialWork> historySaves_;

    Access access_ = Access::notAsked;
    std::optional<LibraryCounts> counts_;
    std::optional<Path> destination_;
    std::string driveName_;
    std::optional<DriveUse> driveUse_;
    Facts facts_;
    std::optional<int64_t> driveFree_;
    int64_t driveUnit_ = 1;
    std::optional<std::string> folderLine_;
    std::optional<RunPreview> lastPlan_;
    std::optional<RunProgress> progress_;
    std::optional<RunReport> report_;
    // Whether a report, or none, was set since the model started. Until then a model that
    // started without the last run's report (the instance that made it has quit since) tells
    // how that run stopped from the history's newest entry of the current backup, whenever
    // the backup becomes known.
    bool reportSet_ = false;
    bool paused_ = false;
    std::optional<LastBackup> lastBackup_;
    std::optional<LastCheck> lastCheck_;
    std::optional<int64_t> backupBytes_;
    std::vector<YearBox> years_;
    std::vector<std::string> recent_;
    std::vector<std::string> runRecent_;
    bool sameDisk_ = false;
    Schedule schedule_;
    std::optional<RunPolicy::Wait> waiting_;
    std::optional<double> timeLeft_;
    std::optional<Check> check_;
    BackupOptions options_ = BackupOptions::standard;
    std::optional<RunPreview> preview_;
    int64_t shownPercent_ = 0;
    int64_t windowShows_ = 0;
    std::optional<DriveSlot> otherDrive_;
    int64_t checksDone_ = 0;
    std::set<std::string> fileSources_;
    std::optional<FilesReport> filesReport_;
    bool filesRunning_ = false;
    std::set<std::string> filesRefused_;
    bool noticesOn_ = false;
    bool noticesRefused_ = false;
    std::vector<HistoryEntry> history_;
    NotchPlan::Origin origin_ = NotchPlan::Origin::manual;
    bool exportFailed_ = false;
};

void to_json(nlohmann::ordered_json& json, const BackupModel::BackupRef& ref);
void from_json(const nlohmann::ordered_json& json, BackupModel::BackupRef& ref);
void to_json(nlohmann::ordered_json& json, const BackupModel::LastBackup& last);
void from_json(const nlohmann::ordered_json& json, BackupModel::LastBackup& last);

}  // namespace orrery
