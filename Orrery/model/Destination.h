#pragma once
// Where the backup goes: the destination folder, what its drive is and says, the last backup
// made there and the second drive. This concern owns that state and the keys it stores
// ("destination", "lastBackup", "otherDrive", "driveVolumes"), reads the drive again when
// asked and opens the backup's folders. What a change of destination means for the rest of
// the application (the report, the check, the years, the preview) is the model's, which
// moves the destination here and then tells the others. Main thread only.
#include <QObject>
#include <QString>
#include <QVariant>

#include "Orrery/model/ModelRecords.h"
#include "Orrery/model/ModelServices.h"
#include "OrreryCore/destination/DriveSlot.h"
#include "OrreryCore/destination/DriveUse.h"
#include "OrreryCore/texts/YearBox.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace larkspur {
class UserDefaults;
}

namespace orrery {

class ModelProbe;

namespace hub {

class FilesRun;
class LibraryFacts;

class Destination : public QObject {
    Q_OBJECT
    // The destination folder's path; undefined without one.
    Q_PROPERTY(QVariant destination READ destinationValue NOTIFY destinationChanged)
    Q_PROPERTY(QString driveName READ driveNameValue NOTIFY driveNameChanged)
    // The drive's verdict; undefined while there is none.
    Q_PROPERTY(QVariant driveUse READ driveUseValue NOTIFY driveUseChanged)
    Q_PROPERTY(QVariant facts READ factsValue NOTIFY factsChanged)
    // Free bytes on the drive; undefined when unknown.
    Q_PROPERTY(QVariant driveFree READ driveFreeValue NOTIFY driveFreeChanged)
    Q_PROPERTY(qint64 driveUnit READ driveUnit NOTIFY driveUnitChanged)
    // The folder's line on the drive card; undefined without one.
    Q_PROPERTY(QVariant folderLine READ folderLineValue NOTIFY folderLineChanged)
    Q_PROPERTY(bool sameDisk READ sameDisk NOTIFY sameDiskChanged)
    // The bytes the backup holds; undefined when unknown.
    Q_PROPERTY(QVariant backupBytes READ backupBytesValue NOTIFY backupBytesChanged)
    // The last complete backup of the drive; undefined before one.
    Q_PROPERTY(QVariant lastBackup READ lastBackupValue NOTIFY lastBackupChanged)
    // The remembered second drive; undefined without one. A window may only set it to
    // undefined (or null), which forgets and stores that.
    Q_PROPERTY(QVariant otherDrive READ otherDriveValue WRITE forgetOtherDrive NOTIFY otherDriveChanged)

public:
    using Path = std::filesystem::path;
    using Verdict = ModelServices::Verdict;

    // What the concern reads of the application.
    struct Needs {
        larkspur::UserDefaults& defaults;
        // The drive's and the desktop's calls: volumes, free space, mounts, opening folders.
        ModelServices& services;
        // The year boxes a window may open.
        const LibraryFacts& library;
        // A ticked file source holding the destination refuses its drive.
        const FilesRun& files;
        // The backup identifier remembered for the destination's folder; none without one.
        std::function<std::optional<std::string>()> rememberedId;
        // The folder's backup record and the local catalog found for it (the catalogs are
        // the model's).
        std::function<Facts(const Path& folder)> loadFacts;
        // Whether a usable folder holds files that are not a backup's.
        std::function<bool(const Path& folder, const Facts& facts)> holdsOtherFiles;
        // A window asked for what it may not do.
        std::function<void(std::string_view what, std::string_view why)> refused;
        // Told after each assignment, for the values derived from this concern.
        std::function<void()> assigned;
    };
    // Restores the destination, the last backup, the second drive and the drives' volumes
    // from their stored keys.
    Destination(Needs needs, QObject* parent);

    const std::optional<Path>& destination() const { return destination_; }
    const std::string& driveName() const { return driveName_; }
    const std::optional<DriveUse>& driveUse() const { return driveUse_; }
    const Facts& facts() const { return facts_; }
    std::optional<int64_t> driveFree() const { return driveFree_; }
    qint64 driveUnit() const { return driveUnit_; }
    const std::optional<std::string>& folderLine() const { return folderLine_; }
    bool sameDisk() const { return sameDisk_; }
    std::optional<int64_t> backupBytes() const { return backupBytes_; }
    const std::optional<LastBackup>& lastBackup() const { return lastBackup_; }
    // The date of the last complete backup of the drive; none before one.
    std::optional<larkspur::Date> lastBackupDate() const {
        return lastBackup_ ? std::optional(lastBackup_->date) : std::nullopt;
    }
    const std::optional<DriveSlot>& otherDrive() const { return otherDrive_; }

    // The destination becomes `folder` (none: no destination), and that is stored. The
    // drive's facts are those of the old folder until refresh().
    void moveTo(std::optional<Path> folder);
    // Reads every drive fact again and publishes each, also those that stay as they were. A
    // folder that is not its backup's drive (isOwnDrive) is a drive that is not connected.
    void refresh();
    // Whether the destination, holding the backup record `info` on the volume `verdict`
    // tells, is the drive of its backup: a folder remembered for a backup holds no other
    // backup's record, a folder remembered for a backup seen on a drive before must hold a
    // backup record (an unmounted drive leaves an empty mount point behind), and that backup
    // must lie on the volume it was last seen on. True for a backup not seen on a drive yet,
    // and where the volume cannot be told.
    bool isOwnDrive(const std::optional<BackupInfo>& info, const Verdict& verdict) const;
    // The same, read again now for `folder`: before a run or a check opens the drive.
    bool stillOwnDrive(const Path& folder) const;
    // Whether `folder` is the photo library's folder, lies in it or holds it (real paths).
    bool sharesLibrary(const Path& folder) const;
    // The volume the backup `id` was last seen on; none before it was.
    const DriveVolume* volumeOf(const std::string& id) const;
    // The backup `id` is seen on no volume any more (its record has moved to another drive).
    void forgetVolume(const std::string& id);
    // The last backup, assigned and stored under "lastBackup"; none removes the key.
    void setLastBackup(std::optional<LastBackup> value);
    // The second drive, assigned and stored under "otherDrive".
    void setOtherDrive(std::optional<DriveSlot> value);
    // The bytes the backup holds, as the last preview counted them.
    void showBackupBytes(std::optional<int64_t> value);
    // The current destination as a second drive would remember it. Only with a destination.
    DriveSlot slot() const;
    // The remembered second drive is plugged in.
    bool otherDriveHere() const;
    // Opens the year box's folder on the drive, else the backup folder when it is not there.
    void openYearFolder(const YearBox& box);

    // Opens the year box's folder (a map as the library's `years` gives it); a box that is
    // not among them is refused.
    Q_INVOKABLE void openYearFolder(const QVariant& box);
    // Opens the destination folder in the file manager; nothing without one.
    Q_INVOKABLE void openBackupFolder();
    // Anything but undefined or null is refused (logged, nothing changes).
    void forgetOtherDrive(const QVariant& value);

    QVariant destinationValue() const;
    QString driveNameValue() const { return QString::fromStdString(driveName_); }
    QVariant driveUseValue() const;
    QVariant factsValue() const;
    QVariant driveFreeValue() const;
    QVariant folderLineValue() const;
    QVariant backupBytesValue() const;
    QVariant lastBackupValue() const;
    QVariant otherDriveValue() const;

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
    friend class orrery::ModelProbe;

    // Assign, tell observers (also when nothing changed) and mark the derived values stale.
    void setDestination(std::optional<Path> value);
    void setDriveName(std::string value);
    void setDriveUse(std::optional<DriveUse> value);
    void setFacts(Facts value);
    void setDriveFree(std::optional<int64_t> value);
    void setDriveUnit(int64_t value);
    void setFolderLine(std::optional<std::string> value);
    void setSameDisk(bool value);

    // The drive is not connected: it keeps the name it had, else one from the path.
    void showGone(const Path& folder);
    // The verdict on the connected drive at `folder`, with this application's own refusals.
    DriveUse judge(const Path& folder, DriveUse use) const;
    // Remembers the volume and name of the drive the destination's record lies on.
    void rememberVolume(const Verdict& verdict);
    // The name of the destination's drive while it is not connected: the one it had while
    // it was, else one made from the path (never "/").
    std::string goneDriveName(const Path& folder) const;

    Needs needs_;
    std::optional<Path> destination_;
    std::string driveName_;
    std::optional<DriveUse> driveUse_;
    Facts facts_;
    std::optional<int64_t> driveFree_;
    int64_t driveUnit_ = 1;
    std::optional<std::string> folderLine_;
    bool sameDisk_ = false;
    std::optional<int64_t> backupBytes_;
    std::optional<LastBackup> lastBackup_;
    std::optional<DriveSlot> otherDrive_;
    // By backup identifier.
    std::map<std::string, DriveVolume> volumes_;
};

}  // namespace hub
}  // namespace orrery
