#pragma once
// The central model's concerns as the objects the windows bind to. Each controller publishes
// the model's values of one concern as properties, with a change signal that every
// assignment emits (also one that leaves the value as it was, so that a bound view always
// redraws), and offers that concern's operations. The values live in the model, which alone
// assigns them: the controllers have no setters of their own beyond what a window may
// change. (The library's facts, the destination, the notices, the schedule, the check and
// the files run are concerns that own their values and operations: LibraryFacts.h,
// Destination.h, Notices.h, Scheduling.h, Checking.h, FilesRun.h.)
//
// Every property is a value QML can read (see ModelValues.h): an absent value is
// `undefined`, a record a map, a variant a map with a `kind`.
#include <QObject>
#include <QString>
#include <QVariant>


#include <QtQmlIntegration/qqmlintegration.h>

namespace orrery {

class BackupModel;

namespace hub {

// The photos run: its progress while it goes on, and its report once it has ended.
class PhotosRun : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the model makes its controllers")
    // Present only while a photos run goes on.
    Q_PROPERTY(QVariant progress READ progress NOTIFY progressChanged)
    // The last run's report; a window may set it to undefined (or null) and nothing else.
    Q_PROPERTY(QVariant report READ report WRITE clearReport NOTIFY reportChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    // "manual", "scheduled" or the other origins of a run, as their names.
    Q_PROPERTY(QString origin READ origin NOTIFY originChanged)
    Q_PROPERTY(qint64 shownPercent READ shownPercent NOTIFY shownPercentChanged)
    // The preview of the next run; undefined until computed.
    Q_PROPERTY(QVariant preview READ preview NOTIFY previewChanged)
    // The plan of the running or last run; undefined before one.
    Q_PROPERTY(QVariant lastPlan READ lastPlan NOTIFY lastPlanChanged)
    // Seconds the running backup is estimated to take still; undefined without an estimate.
    Q_PROPERTY(QVariant timeLeft READ timeLeft NOTIFY timeLeftChanged)
    Q_PROPERTY(QVariant runRecent READ runRecent NOTIFY runRecentChanged)
    Q_PROPERTY(bool exportFailed READ exportFailed NOTIFY exportFailedChanged)

public:
    explicit PhotosRun(BackupModel& model);
    QVariant progress() const;
    QVariant report() const;
    void clearReport(const QVariant& value);
    bool paused() const;
    QString origin() const;
    qint64 shownPercent() const;
    QVariant preview() const;
    QVariant lastPlan() const;
    QVariant timeLeft() const;
    QVariant runRecent() const;
    bool exportFailed() const;

    Q_INVOKABLE void backUpNow();
    Q_INVOKABLE void backUpMovingHeldBack();
    Q_INVOKABLE void backUpApprovingMissing();
    Q_INVOKABLE void togglePause();

signals:
    void progressChanged();
    void reportChanged();
    void pausedChanged();
    void originChanged();
    void shownPercentChanged();
    void previewChanged();
    void lastPlanChanged();
    void timeLeftChanged();
    void runRecentChanged();
    void exportFailedChanged();

private:
    BackupModel& model_;
};

}  // namespace hub
}  // namespace orrery
