#pragma once
// The photos run: its start, its driver on a worker, its progress, pause, stop and end, and
// what the windows show of it: its progress while it goes on (the percent shown, the time
// left, the photos it copied last), its report once it has ended, whether it is paused and
// what started it, the preview of the next run and the plan of the last one, and whether the
// last export failed. This concern owns those values and the run's handles (its base
// settings, its driver and task, who asked it to stop); the model says what a run's start
// and end mean for the rest. Main thread only, beside the driver's threads, which only post
// their progress back. The run itself is in PhotosRunWork.cpp.
#include <QObject>
#include <QString>
#include <QVariant>

#include "Orrery/model/DiskLook.h"
#include "Orrery/model/DriveOpen.h"
#include "Orrery/model/ModelServices.h"
#include "Orrery/model/Published.h"
#include "Orrery/model/RunContext.h"
#include "Orrery/runtime/Workers.h"
#include "OrreryCore/catalog/BackupInfo.h"
#include "OrreryCore/model/NotchPlan.h"
#include "OrreryCore/model/RunReport.h"
#include "OrreryCore/plan/BackupOptions.h"
#include "OrreryCore/plan/RunPreview.h"
#include "OrreryCore/run/RunProgress.h"
#include "OrreryCore/run/TimeLeft.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur {
class UserDefaults;
}

namespace orrery {

class CatalogStoring;
class ModelProbe;
class PhotoSource;

// The whole percent of `done` out of `total` (at least 1), rounded down, in 0...100.
int64_t wholePercent(int64_t done, int64_t total);

namespace hub {

struct ModelFacts;

class LibraryFacts;
class Destination;
class FilesRun;
class LocalCatalogs;
class FolderVolumes;
class Status;
class ModelRules;

class PhotosRun : public QObject {
    Q_OBJECT
    // Present only while a photos run goes on.
    Q_PROPERTY(QVariant progress READ progressValue NOTIFY progressChanged)
    // The last run's report; a window may set it to undefined (or null) and nothing else.
    Q_PROPERTY(QVariant report READ reportValue WRITE dismissReport NOTIFY reportChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    // The user asked the running run to stop; it ends at its next safe point.
    Q_PROPERTY(bool stopping READ stopping NOTIFY stoppingChanged)
    // "manual", "scheduled" or the other origins of a run, as their names.
    Q_PROPERTY(QString origin READ originValue NOTIFY originChanged)
    Q_PROPERTY(qint64 shownPercent READ shownPercent NOTIFY shownPercentChanged)
    // The preview of the next run; undefined until computed.
    Q_PROPERTY(QVariant preview READ previewValue NOTIFY previewChanged)
    // The plan of the running or last run; undefined before one.
    Q_PROPERTY(QVariant lastPlan READ lastPlanValue NOTIFY lastPlanChanged)
    // Seconds the running backup is estimated to take still; undefined without an estimate.
    Q_PROPERTY(QVariant timeLeft READ timeLeftValue NOTIFY timeLeftChanged)
    Q_PROPERTY(QVariant runRecent READ runRecentValue NOTIFY runRecentChanged)
    Q_PROPERTY(bool exportFailed READ exportFailed NOTIFY exportFailedChanged)

public:
    using Path = std::filesystem::path;

    // What the concern reads of the application: the concerns made before it, the rules
    // that read across them, and what a run's start and end mean for the rest.
    struct Needs {
        // The driver's and the drive writer's makers, the workers and clocks (the wall clock
        // paces the recent strip and the time left), staying awake, the announcements, the
        // base settings and the library's folder.
        const ModelServices& services;
        // Where the catalogs taken back are listed ("takenBack").
        larkspur::UserDefaults& defaults;
        // The application's name in the journal, where the run's failures and a window's
        // refusals go.
        std::string bundleId;
        // The library a run copies; none starts without one.
        std::shared_ptr<PhotoSource> source;
        // The user's backup options, as the model keeps them.
        const BackupOptions& options;
        // Whether the library's folder is there; shows the years and recent photos a run
        // leaves as it ends.
        LibraryFacts& library;
        // The destination, its drive's facts and record.
        Destination& drive;
        // The file sources a run's settings offer.
        const FilesRun& files;
        // The local catalogs, and the drive's catalog being taken back.
        LocalCatalogs& catalogs;
        // The volume the library's folder lies on as a run starts.
        const FolderVolumes& volumes;
        // Announces the run's last counts before its end.
        Status& status;
        // Whether a run may start, the layout it writes, and the years and recent photos
        // shown as it ends.
        const ModelRules& rules;
        // Looks at the library, the drive and the file sources again, then runs what it is
        // given once each look has been shown (or the disk has not answered for long).
        std::function<void(std::function<void()> then)> lookAgain;
        // A run starts: what it means for the rest; whether the finished check's files were
        // queued for it.
        std::function<bool()> starting;
        // A run has ended and this concern shows its report: what the end means for the rest.
        std::function<void(const RunReport& report, const RunContext& context)> ended;
        // The status told of each assignment, for the values derived from this concern.
        StatusField assigned;
    };
    // Makes the base settings every run starts from.
    PhotosRun(Needs needs, QObject* parent);
    // A run still on its worker is let go: its end is not waited for.
    ~PhotosRun() override;

    const std::optional<RunProgress>& progress() const { return progress_; }
    const std::optional<RunReport>& report() const { return report_; }
    // Whether a report, or none, was set since the model started. Until then a model that
    // started without the last run's report (the instance that made it has quit since) tells
    // how that run stopped from the history's newest entry of the current backup.
    bool reportSet() const { return reportSet_; }
    bool paused() const { return paused_; }
    bool stopping() const { return stopping_; }
    NotchPlan::Origin origin() const { return origin_; }
    int64_t shownPercent() const { return shownPercent_; }
    const std::optional<RunPreview>& preview() const { return preview_; }
    const std::optional<RunPreview>& lastPlan() const { return lastPlan_; }
    std::optional<double> timeLeft() const { return timeLeft_; }
    const std::vector<std::string>& runRecent() const { return runRecent_; }
    bool exportFailed() const { return exportFailed_; }
    // Points the rules' facts (ModelFacts.h) at this concern's state.
    void fill(ModelFacts& facts) const;

    // The whole percent a progress surface shows: by bytes, else by files; at most 99
    // until the run is finishing.
    static int64_t percentShown(const RunProgress& progress);

    // Running a photos run. The driver runs on a worker; its progress and its end come back
    // to the main thread, and those of an earlier run, or progress after the end, are
    // dropped.
    //
    // Starts a run when one can start (access, a usable destination, a photo source,
    // nothing running, the application not ending); otherwise nothing happens and nothing
    // is shown, but startSettled tells that none started. A run asked for while the drive's catalog is being taken back starts once
    // the copy has ended (putOff), and it is the one run that does. A drive writer, catalog
    // or recorded layout that cannot be opened or read refreshes the drive's facts and
    // starts nothing. `network` allows downloads, `removalBrake` holds back large removals,
    // `missingApproved` counts the missing files the user approved to copy again, `origin`
    // says what started it.
    void backUp(bool network, bool removalBrake, std::optional<int64_t> missingApproved, NotchPlan::Origin origin);
    // The same once the look made for it has been shown.
    void startLooked(bool network, bool removalBrake, std::optional<int64_t> missingApproved,
                     NotchPlan::Origin origin);
    // The base settings with the layout this backup uses, the options' hidden and removed
    // choices, the offered file sources and `network`.
    RunSettings runSettings(bool network) const;
    // The settings every run starts from, made with the concern.
    const RunSettings& settings() const { return *settings_; }
    // The month language the drive's record names, else the user's.
    std::optional<std::string> monthLanguage() const;
    // Pauses the running run, or lets it go on again; nothing without one.
    void togglePause();
    // The user asked the running run to stop: every surface says so until it has ended,
    // which it does at its next safe point.
    void stop();
    // The application ends: no run starts from now on, and the running one is asked to
    // stop. `by` names what ended it when that was not the user; a stop asked before keeps
    // its asker.
    void endWork(const std::optional<std::string>& by);
    // endWork() was called: nothing new starts.
    bool ending() const { return ending_; }
    // The destination's volume is about to go: the running run is asked to stop, and ends
    // as ejected.
    void driveLeaving();
    // The run the second drive's turn starts next is the chained one (or, false, no longer).
    void chainNext(bool chained) { chained_ = chained; }
    // A driver is held: from its making until its run has ended.
    bool holdsDriver() const { return driver_ != nullptr; }
    // A run was asked for while the drive's catalog is being taken back, while its disks
    // are looked at, or while its drive is opened: it starts once that has ended (or is
    // refused for what the look or the open found), unless the application ends or it is
    // stopped first.
    bool putOff() const { return putOff_ || lookFirst_.waiting() || opening_; }

    // A run of `origin` was asked for: what started it is told from now, whether or not
    // the run can start.
    void askedBy(NotchPlan::Origin origin);
    // One progress report of the running run, unless the published one is as new or newer.
    // The recent strip changes at most once a second; the time left is estimated only
    // while files are copied and nothing is paused.
    void arrived(const RunProgress& progress);
    // The run ended with `report`: no progress, the report shown.
    void ended(RunReport report);
    // The report set to none, as a window dismisses it or a new destination forgets it.
    void clearReport() { setReport(std::nullopt); }
    // The report the last run left, or none when it was cleared, as an earlier instance
    // kept it: this instance says of that run what that one said.
    void restoreReport(std::optional<RunReport> report) {
        reportSet_ = true;
        setReport(std::move(report));
    }
    // No report, and none set: until a run of this instance speaks, the history tells how
    // the destination's backup last ran, as in an instance that never held a report of it.
    void forgetReport() {
        setReport(std::nullopt);
        reportSet_ = false;
    }
    // The preview of the next run, as the model's worker computed it; none while computed.
    void showPreview(std::optional<RunPreview> preview);
    // The plan of the last run, as the preview worker saw it; none for another backup.
    void showPlan(std::optional<RunPreview> plan);
    // Whether the last export of the photo details failed.
    void showExportFailed(bool failed);

    // Anything but undefined or null is refused (logged as the model logs a window's
    // refusal, nothing changes).
    void dismissReport(const QVariant& value);

    QVariant progressValue() const;
    QVariant reportValue() const;
    QString originValue() const;
    QVariant previewValue() const;
    QVariant lastPlanValue() const;
    QVariant timeLeftValue() const;
    QVariant runRecentValue() const;

signals:
    // A run asked for has settled its start: it began, having passed every check that can
    // refuse it before it writes a photo (its catalog read, the drive's record still its own,
    // room on the drive), which its first progress in the copying phase says; or it ended
    // before that, or none could start (no run was made, or the application ends). Sent once
    // for each run asked for while none is held; a request while a run is held or put off
    // is settled by that run's own.
    void startSettled(bool began);
    void progressChanged();
    void reportChanged();
    void pausedChanged();
    void stoppingChanged();
    void originChanged();
    void shownPercentChanged();
    void previewChanged();
    void lastPlanChanged();
    void timeLeftChanged();
    void runRecentChanged();
    void exportFailedChanged();

private:
    friend class orrery::ModelProbe;

    // Opens the run's drive on a worker, once the last look found it still the backup's;
    // the run goes on in opened().
    void open(const Path& folder, RunSettings settings, bool wasChained);
    // The drive's open came to `opened`, on the main thread: the run starts on it, unless it
    // failed or did not answer, a stop or the application's end was asked meanwhile, or the
    // destination moved.
    void opened(uint64_t id, const Path& folder, RunSettings settings, bool wasChained, DriveOpen::Opened opened);
    // A stop, or the application's end, while the drive is being opened: the run ends
    // there, before it writes, and what the open brings later is let go.
    void endOpening();
    // Opens the local catalog and completes `settings`; none when it fails (said in the
    // journal).
    std::shared_ptr<CatalogStoring> openCatalog(const Path& folder, RunSettings& settings);
    // Makes the driver over the opened drive and catalog, and starts it on a worker.
    void startRun(std::shared_ptr<DriveWriter> writer, std::shared_ptr<CatalogStoring> store, RunSettings settings,
                  bool wasChained);
    // Settles the backup's identifier, moves a catalog kept under the folder's name to the
    // identifier's, and returns the record the run writes; none while the drive does not answer.
    std::optional<BackupInfo> prepareCatalog(const Path& destination);
    void startRunTask(RunContext context);
    // The driver's progress callback for the run `id`; called on the driver's threads.
    BackupDriver::ProgressCallback progressCallback(const std::string& id);
    // A progress report of the run `id`, back on the main thread.
    void applyProgress(const RunProgress& progress, const std::string& id);
    // The run starts: no report, no preview, nothing paused, and every surface shows it as
    // started at once.
    void starting();
    // A run asked for starts none: said unless a run is held, which settles its own start.
    void startsNone();
    // The end of a run with the driver's report.
    void runFinished(RunReport report, const RunContext& context);
    // One journal line for each file the run skipped, with why.
    void logSkips(const RunReport& report) const;
    // The backup's catalog taken back is no longer marked so once a run has written it.
    void forgetTakenBack(const RunReport& report, const std::string& id);
    // Writes a failure to the journal: what failed and the system's text.
    void logFailure(std::string_view failure) const;

    // Assign, tell observers (also when nothing changed) and mark the derived values stale.
    void setProgress(std::optional<RunProgress> value);
    void setReport(std::optional<RunReport> value);
    void setPaused(bool value);
    void setStopping(bool value);
    void setShownPercent(int64_t value);
    void setTimeLeft(std::optional<double> value);
    void setRunRecent(std::vector<std::string> value);

    Needs needs_;
    std::optional<RunProgress> progress_;
    std::optional<RunReport> report_;
    bool reportSet_ = false;
    bool paused_ = false;
    bool stopping_ = false;
    NotchPlan::Origin origin_ = NotchPlan::Origin::manual;
    int64_t shownPercent_ = 0;
    std::optional<RunPreview> preview_;
    std::optional<RunPreview> lastPlan_;
    std::optional<double> timeLeft_;
    std::vector<std::string> runRecent_;
    bool exportFailed_ = false;
    // The estimator behind the time left.
    TimeLeft estimate_;
    // When the recent strip last changed.
    larkspur::Date runRecentAt = larkspur::Date{-1e12};

    // The run's handles.
    std::shared_ptr<RunSettings> settings_;
    // Present from the driver's making until its run has ended.
    std::shared_ptr<RunDriver> driver_;
    Workers::Handle runTask_;
    // The running run's; progress of any other is dropped.
    std::string runId_;
    // The destination's volume began to go while the run went on.
    bool ejectPressed_ = false;
    // Who asked the running run to stop, once asked: "user", or what ended the application
    // in the user's place; the run's end line names it.
    std::optional<std::string> stopAskedBy_;
    // The next run to start is the one chained on to the second drive.
    bool chained_ = false;
    bool ending_ = false;
    bool putOff_ = false;
    // The running run, or the last one, has said it copies.
    bool began_ = false;
    // A run waits for the looks at its disks.
    LookFirst lookFirst_;
    // The run's drive is being opened, by the open numbered openId_; the answers of earlier
    // ones are let go.
    bool opening_ = false;
    uint64_t openId_ = 0;
};

}  // namespace hub
}  // namespace orrery
