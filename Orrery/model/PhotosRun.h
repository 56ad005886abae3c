#pragma once
// The photos run as the windows show it: its progress while it goes on (the percent shown,
// the time left, the photos it copied last), its report once it has ended, whether it is
// paused and what started it, the preview of the next run and the plan of the last one, and
// whether the last export failed. This concern owns those values; the model starts the run,
// holds its driver and tells this the run's start, progress, pause and end. Main thread only.
#include <QObject>
#include <QString>
#include <QVariant>

#include "Orrery/runtime/WallClock.h"
#include "OrreryCore/model/NotchPlan.h"
#include "OrreryCore/model/RunReport.h"
#include "OrreryCore/plan/RunPreview.h"
#include "OrreryCore/run/RunProgress.h"
#include "OrreryCore/run/TimeLeft.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orrery {

class ModelProbe;

// The whole percent of `done` out of `total` (at least 1), rounded down, in 0...100.
int64_t wholePercent(int64_t done, int64_t total);

namespace hub {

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
    // What the concern reads of the application.
    struct Needs {
        // The wall clock that paces the recent strip and the time left.
        WallClock clock;
        // A window asked for what it may not do.
        std::function<void(std::string_view what, std::string_view why)> refused;
        // Told after each assignment, for the values derived from this concern.
        std::function<void()> assigned;
    };
    PhotosRun(Needs needs, QObject* parent);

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

    // The whole percent a progress surface shows: by bytes, else by files; at most 99
    // until the run is finishing.
    static int64_t percentShown(const RunProgress& progress);

    // A run of `origin` was asked for: what started it is told from now, whether or not
    // the run can start.
    void askedBy(NotchPlan::Origin origin);
    // The run starts: no report, no preview, nothing paused, and every surface shows it as
    // started at once.
    void starting();
    // One progress report of the running run, unless the published one is as new or newer.
    // The recent strip changes at most once a second; the time left is estimated only
    // while files are copied and nothing is paused.
    void arrived(const RunProgress& progress);
    // The run is paused or goes on again; the time left is estimated again from the next
    // report.
    void pause(bool paused);
    // The user asked the running run to stop: every surface says so until it has ended.
    void stopAsked();
    // The run ended with `report`.
    void ended(RunReport report);
    // The report set to none, as a window dismisses it or a new destination forgets it.
    void clearReport() { setReport(std::nullopt); }
    // The preview of the next run, as the model's worker computed it; none while computed.
    void showPreview(std::optional<RunPreview> preview);
    // The plan of the last run, as the preview worker saw it; none for another backup.
    void showPlan(std::optional<RunPreview> plan);
    // Whether the last export of the photo details failed.
    void showExportFailed(bool failed);

    // Anything but undefined or null is refused (logged, nothing changes).
    void dismissReport(const QVariant& value);

    QVariant progressValue() const;
    QVariant reportValue() const;
    QString originValue() const;
    QVariant previewValue() const;
    QVariant lastPlanValue() const;
    QVariant timeLeftValue() const;
    QVariant runRecentValue() const;

signals:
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
    larkspur::Date recentAt_ = larkspur::Date{-1e12};
};

}  // namespace hub
}  // namespace orrery
