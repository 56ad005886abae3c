#pragma once
// The central model's concerns as the objects the windows bind to. Each controller publishes
// the model's values of one concern as properties, with a change signal that every
// assignment emits (also one that leaves the value as it was, so that a bound view always
// redraws), and offers that concern's operations. The values live in the model, which alone
// assigns them: the controllers have no setters of their own beyond what a window may
// change. (The library's facts, the notices, the schedule, the check and the files run are
// concerns that own their values and operations: LibraryFacts.h, Notices.h, Scheduling.h,
// Checking.h, FilesRun.h.)
//
// Every property is a value QML can read (see ModelValues.h): an absent value is
// `undefined`, a record a map, a variant a map with a `kind`.
#include <QObject>
#include <QString>
#include <QVariant>


#include <filesystem>
#include <optional>
#include <string>
#include <QtQmlIntegration/qqmlintegration.h>

namespace orrery {

class BackupModel;

namespace hub {

// Where the backup goes: the destination folder, its drive's facts and the second drive.
class Destination : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the model makes its controllers")
    // The destination folder's path; undefined without one.
    Q_PROPERTY(QVariant destination READ destination NOTIFY destinationChanged)
    Q_PROPERTY(QString driveName READ driveName NOTIFY driveNameChanged)
    // The drive's verdict; undefined while the model has none.
    Q_PROPERTY(QVariant driveUse READ driveUse NOTIFY driveUseChanged)
    Q_PROPERTY(QVariant facts READ facts NOTIFY factsChanged)
    // Free bytes on the drive; undefined when unknown.
    Q_PROPERTY(QVariant driveFree READ driveFree NOTIFY driveFreeChanged)
    Q_PROPERTY(QVariant driveUnit READ driveUnit NOTIFY driveUnitChanged)
    // The folder's line on the drive card; undefined without one.
    Q_PROPERTY(QVariant folderLine READ folderLine NOTIFY folderLineChanged)
    Q_PROPERTY(bool sameDisk READ sameDisk NOTIFY sameDiskChanged)
    // The bytes the backup holds; undefined when unknown.
    Q_PROPERTY(QVariant backupBytes READ backupBytes NOTIFY backupBytesChanged)
    // The last complete backup of the drive; undefined before one.
    Q_PROPERTY(QVariant lastBackup READ lastBackup NOTIFY lastBackupChanged)
    // The remembered second drive; undefined without one. A window may only set it to
    // undefined (or null), which forgets and stores that.
    Q_PROPERTY(QVariant otherDrive READ otherDrive WRITE forgetOtherDrive NOTIFY otherDriveChanged)

public:
    explicit Destination(BackupModel& model);
    QVariant destination() const;
    QString driveName() const;
    QVariant driveUse() const;
    QVariant facts() const;
    QVariant driveFree() const;
    QVariant driveUnit() const;
    QVariant folderLine() const;
    bool sameDisk() const;
    QVariant backupBytes() const;
    QVariant lastBackup() const;
    QVariant otherDrive() const;
    // Anything but undefined or null is refused (logged, nothing changes).
    void forgetOtherDrive(const QVariant& value);

    Q_INVOKABLE void refreshDrive();
    Q_INVOKABLE void chooseFolder();
    Q_INVOKABLE void addSecondDrive();
    Q_INVOKABLE void switchToOtherDrive();
    // Makes the folder at the absolute `path` the destination, with every effect of a
    // destination change, unless it shares the photo library's folder; the reason it was
    // not taken, or an empty text.
    Q_INVOKABLE QString useFolder(const QString& path);
    // The same for C++ callers (`orrery use-folder`): the reason, or none once taken.
    std::optional<std::string> take(const std::filesystem::path& folder);
    // A drop: the dropped URLs, decoded once; true when the first folder among them became
    // the destination.
    Q_INVOKABLE bool dropFolder(const QVariantList& urls);
    // Opens the year box's folder on the drive (a map as `years` gives it).
    Q_INVOKABLE void openYearFolder(const QVariant& box);
    // Opens the destination folder in the file manager; nothing without one.
    Q_INVOKABLE void openBackupFolder();
    Q_INVOKABLE void exportPhotoDetails();

signals:
    void destinationChanged();
    void driveNameChanged();
    void driveUseChanged();
    void factsChanged();
    void driveFreeChanged();
    void driveUnitChanged();
    void folderLineChanged();
    void sameDiskChanged();
    void backupBytesChanged();
    void lastBackupChanged();
    void otherDriveChanged();

private:
    BackupModel& model_;
};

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
