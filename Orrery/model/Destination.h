#pragma once
// Where the backup goes: the destination folder, what its drive is and says, the backup
// remembered for the folder, the last backup made there and the second drive. This concern
// owns that state and the keys it stores ("destination", "backup", "lastBackup",
// "otherDrive", "driveVolumes", "takenOver"), changes the destination as the user or a returning drive
// asks (a folder taken, claimed, the second drive, a backup found elsewhere), reads the
// drive again when asked and opens the backup's folders. What a change of destination means
// for the rest of the application (the report, the check, the years, the preview) is the
// model's: it is told once the destination has moved. Main thread only, but the drive is
// never read on it: refresh() looks at the drive on a worker (DiskLook) and shows what the
// look found when it arrives; until the drive's first answer it is being read, a look out
// for long leaves it not answering, and nothing is claimed, forgotten or started on it
// until it answers. A folder the user takes (the panel, a drop, `orrery use-folder`) is
// looked at on a worker too, and taken when the look answers: a newer choice drops it, and
// so does a move of the destination meanwhile; one silent for long is not taken. Every
// file-system failure here is silent and leaves the value it concerns none.
#include <QObject>
#include <QString>
#include <QVariant>

#include "Orrery/model/DiskLook.h"
#include "Orrery/model/DriveOpen.h"
#include "Orrery/model/ModelFacts.h"
#include "Orrery/model/ModelRecords.h"
#include "Orrery/model/ModelServices.h"
#include "Orrery/model/ModelLog.h"
#include "Orrery/model/Published.h"
#include "OrreryCore/catalog/HistoryEntry.h"
#include "OrreryCore/destination/DriveSlot.h"
#include "OrreryCore/destination/DriveUse.h"
#include "OrreryCore/texts/YearBox.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace larkspur {
class UserDefaults;
}

namespace orrery {

class ModelProbe;

namespace hub {

struct ModelFacts;

class FilesRun;
class LibraryFacts;
class LocalCatalogs;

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
    // Why the drive shows no facts while its folder may be there: "reading" until the drive's
    // first answer, "notAnswering" while a look at it has been out for long; else empty.
    Q_PROPERTY(QString driveQuiet READ driveQuietValue NOTIFY driveQuietChanged)

public:
    using Path = std::filesystem::path;
    using Verdict = ModelServices::Verdict;
    using Quiet = DriveQuiet;

    // What the concern reads of the application.
    struct Needs {
        larkspur::UserDefaults& defaults;
        // The drive's and the desktop's calls: volumes, free space, mounts, opening folders.
        ModelServices& services;
        // The year boxes a window may open.
        const LibraryFacts& library;
        // A ticked file source holding the destination refuses its drive.
        const FilesRun& files;
        // The local catalog found for a folder, and whether a folder holds files that are
        // no backup's.
        LocalCatalogs& catalogs;
        // Every run's entry, newest first, and the last backup kept with a backup's last
        // run (none when none was): the last backup of a folder taken.
        const std::vector<HistoryEntry>& history;
        std::function<std::optional<LastBackup>(const std::string& backupId)> keptLastBackup;
        // A window asked for what it may not do: the journal says what and why.
        ModelLog log;
        // The destination moved to another folder, whose drive has been read: what belonged
        // to the old one goes.
        std::function<void()> moved;
        // The status told of each assignment, for the values derived from this concern.
        StatusField assigned;
    };
    // Restores the destination, the backup remembered for it, the last backup, the second
    // drive and the drives' volumes from their stored keys.
    Destination(Needs needs, QObject* parent);

    const std::optional<Path>& destination() const { return destination_; }
    // The destination's real path (links resolved) as the last look at it found it, or as
    // written before one. Reads no disk.
    Path realFolder() const;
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
    const std::optional<Quiet>& driveQuiet() const { return quiet_; }
    const std::optional<DriveThere>& driveThere() const { return there_; }
    // The backup identity remembered for the destination's folder, as stored; it may name
    // another folder.
    const std::optional<BackupRef>& backupRef() const { return backupRef_; }
    // Points the rules' facts (ModelFacts.h) at this concern's state.
    void fill(ModelFacts& facts) const;
    // The identifier remembered for the current destination: backupRef's when its path is the
    // destination's; none otherwise.
    std::optional<std::string> rememberedId() const;
    // The destination's backup: the remembered one, else the one its record names (backupOf
    // in ModelFacts.h). Its history, its last run and its files are found by it.
    std::optional<std::string> backupId() const;

    // What a look at the folders the user named found, gathered on a worker.
    struct Choice {
        enum class Heard {
            found,
            // Not answered within silentAfter: nothing more is known, and the answer, when
            // it comes, is dropped.
            silent,
            // A newer choice was made, or the destination moved, before it answered.
            dropped,
        };
        Heard heard = Heard::found;
        // The first folder named that is a folder; else the first named.
        Path folder;
        // Why `folder` is no folder (an errno); 0 when it is one. Nothing below is read of
        // a path that is no folder.
        int notFolder = 0;
        // Its backup record ("Backup info/backup.json"); none when absent or unreadable.
        std::optional<BackupInfo> info;
        // Its verdict; none when its volume cannot be read.
        std::optional<Verdict> verdict;
        // It is the photo library's folder, lies in it or holds it (real paths).
        bool sharesLibrary = false;
        // The ticked file source whose folder holds it, or lies in it.
        std::optional<std::string> sharedSource;
    };
    using Chosen = std::function<void(const Choice&)>;

    // The destination becomes `folder` (none: no destination), and that is stored; its
    // record is read with the rest of its drive, on a worker. The same folder again only
    // reads its drive again; another one reads the new drive, drops the backup's size
    // counted for the old one and tells `moved`.
    void changeDestination(std::optional<Path> folder);
    // The destination restored from its key is read as a change from none: at the model's
    // start, once every concern is made.
    void adoptRestored();
    // Looks at `folders` (at least one), which the user named, on a worker: the first that
    // is a folder, its record, verdict and what it shares. `then` runs on the main thread
    // once, with what the look found, or as silent once it has not answered for
    // silentAfter (journalled), or as dropped at once when a newer choice is asked for, or
    // when it answers after the destination moved. Never after this concern is gone.
    void lookAtChoice(std::vector<Path> folders, Chosen then);
    // The user chose the folder `choice` found (the panel, a drop, `orrery use-folder`):
    // what it holds is the backup from now on (claimFolder), and it becomes the destination
    // (takeDestination). Its record is the one the look read. The model asks it only while
    // nothing runs.
    void chooseFolder(const Choice& choice);
    // A folder the user takes as the destination: when it is another folder, the last
    // backup becomes that folder's (lastBackupOf) before the change. Its backup is not
    // claimed: while work runs, the backup it works on stays as it is.
    void takeDestination(const Choice& choice);
    // The user chose the folder as a second drive's: its backup is claimed, and it becomes
    // the destination with the current one the second drive (switchDestination). The model
    // asks it only while nothing runs.
    void addSecondDrive(const Choice& choice);
    // Makes the current folder the second drive and `folder` the destination once a look at
    // it answers; nothing while a second drive is remembered, without a destination, or for
    // the same folder. The model asks it only while nothing runs.
    void switchDestination(const Path& folder);
    // The second drive becomes the destination, the destination the second drive; nothing
    // without either. The model asks it only while nothing runs.
    void switchToOtherDrive();
    // Where the backup `id` saved at `saved` lies on the volume mounted at `volume`, looked
    // for on a worker: `found` gets it (none when it is not there) on the main thread, unless
    // the destination moved meanwhile.
    void findBackup(const Path& saved, const std::string& id, const Path& volume,
                    std::function<void(const std::optional<std::string>&)> found);
    // The destination's backup `id` came back at `folder`, on another mount point: the
    // folder becomes the destination and the backup is remembered for it.
    void followBackup(const Path& folder, const std::string& id);
    // The backup remembered for the destination's folder, assigned and stored under "backup".
    void rememberBackup(std::optional<BackupRef> ref);
    // Stores backupRef under "backup" (none as null).
    void saveBackupRef();
    // Looks at the drive again on a worker, and publishes every fact it finds when the look
    // arrives, also those that stay as they were. A folder that is not its backup's drive
    // (isOwnDrive) is a drive that is not connected.
    void refresh();
    // Runs `then` once the drive's facts are those of the last look asked for, or once the
    // drive has not answered for long: at once when no look is out.
    void whenLooked(std::function<void()> then) { look_.whenLooked(std::move(then)); }
    // A look at the drive is out or waiting.
    bool looking() const { return look_.looking(); }
    // Opens the drive writer of work on `folder` (a run, a check, a files run) on a worker;
    // `then` runs on the main thread with what came of it. An open that has not answered for
    // long leaves the drive not answering, with the look's journal line, until a look
    // answers after it came back.
    void openWriter(const Path& folder, std::function<void(DriveOpen::Opened)> then);
    // An open of the drive for work is out and its work waits for it.
    bool opening() const { return opens_.opening(); }
    // Whether the destination, holding the backup record `info` on the volume `verdict`
    // tells, is the drive of its backup: a folder remembered for a backup holds no other
    // backup's record, a folder remembered for a backup seen on a drive before must hold a
    // backup record (an unmounted drive leaves an empty mount point behind), and that backup
    // must lie on the volume it was last seen on. True for a backup not seen on a drive yet,
    // and where the volume cannot be told.
    bool isOwnDrive(const std::optional<BackupInfo>& info, const Verdict& verdict) const;
    // The same for `folder` as the last look found it: before a run or a check opens the
    // drive, which waits for the look (whenLooked). False while a look is out, for another
    // folder, and while a drive does not answer (to a look or an open).
    bool stillOwnDrive(const Path& folder) const;
    // The volume the backup `id` was last seen on; none before it was.
    const DriveVolume* volumeOf(const std::string& id) const;
    // The backup `id` is seen on no volume any more (its record has moved to another drive).
    void forgetVolume(const std::string& id);
    // Another library's backup took the folder of the backup `id` over (a run found its
    // record there): the drive refuses it from now on, until the user chooses the folder
    // again. Stored under "takenOver".
    void markTakenOver(const std::string& id);
    // The last backup, assigned and stored under "lastBackup"; none removes the key.
    void setLastBackup(std::optional<LastBackup> value);
    // The second drive, assigned and stored under "otherDrive".
    void setOtherDrive(std::optional<DriveSlot> value);
    // Stores otherDrive under "otherDrive" (none as null): after each assignment and once
    // when restored.
    void saveOtherDrive();
    // The bytes the backup holds, as the last preview counted them.
    void showBackupBytes(std::optional<int64_t> value);
    // The current destination as a second drive would remember it. Only with a destination.
    DriveSlot makeSlot() const;
    // The remembered second drive is plugged in.
    bool otherDriveHere() const;
    // Opens the year box's folder on the drive, else the backup folder when it is not there,
    // once a look on a worker has told which; nothing when the destination moved meanwhile.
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
    QString driveQuietValue() const;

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
    void driveQuietChanged();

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
    // Assigned without storing it.
    void setBackupRef(std::optional<BackupRef> value);

    // The destination becomes `folder` (none: no destination), and that is stored. The
    // drive's facts are those of the old folder until refresh().
    void moveTo(std::optional<Path> folder);
    // The operations above, with the new folder's record; `record`, when given, is the one
    // a look has just read, which the look at its drive does not read again.
    void changeDestination(std::optional<Path> folder, std::optional<std::optional<BackupInfo>> record);
    void takeDestination(const Path& folder, const std::optional<BackupInfo>& info);
    void switchDestination(const Path& folder, const std::optional<BackupInfo>& info);
    // After the destination moved from `old`: the same folder only reads its drive again.
    void adoptDestination(const std::optional<Path>& old, std::optional<std::optional<BackupInfo>> record);
    // The newest run in the history that ended without a stop reason of the backup `info`
    // names; none without a record or such a run.
    std::optional<LastBackup> lastBackupOf(const std::optional<BackupInfo>& info) const;
    // What the folder holds, its record `info`, is the backup from now on: a folder
    // remembered for a backup whose record has left it starts a backup of its own, one that
    // holds another backup's record is that backup's; a backup whose record lies on another
    // volume than the one it was seen on has that drive now, and takes the record files on
    // it as its own.
    void claimFolder(const Choice& choice);
    // The choice out ends as `heard`: its look is let go and `then` is told.
    void endChoice(Choice::Heard heard);
    // The look at the choice `serial` answered with `seen`.
    void chosen(uint64_t serial, Choice seen);
    // What a look found of a folder, gathered on a worker.
    struct Seen;
    // Looks at the destination's drive on a worker; `record`, when given, is the folder's
    // record as the caller has just read it.
    void lookAt(std::optional<std::optional<BackupInfo>> record);
    // Shows what the look at `folder` found; nothing when the destination moved since.
    void apply(const Path& folder, Seen seen);
    // The drive's quiet as the look stands now, published.
    void updateQuiet();
    // The destination's writer did not answer its open, and no look has answered since.
    bool openSilent() const;

    // Journals why the folder's record cannot be read, once for each reason in a row.
    void noteUnreadable(const Path& folder, const std::optional<std::string>& why);
    void setThere(std::optional<DriveThere> value);
    // The drive is not connected: it keeps the name it had, else one from the path.
    void showGone(const Path& folder);
    // The verdict on the connected drive at `folder`, with this application's own refusals.
    DriveUse judge(const Seen& seen) const;
    // Stores takenOver_ under "takenOver".
    void saveTakenOver();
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
    std::optional<BackupRef> backupRef_;
    // By backup identifier.
    std::map<std::string, DriveVolume> volumes_;
    // The folder the user chose last, while its look is out.
    struct Choosing {
        // Counts the choices: an answer or a silence for an older one finds another here.
        uint64_t serial = 0;
        Chosen then;
        Path first;
        // The destination when it was chosen: a move since drops the choice.
        std::optional<Path> destination;
        Workers::Handle look;
        MainScheduler::Handle silence;
    };
    std::optional<Choosing> choosing_;
    uint64_t choices_ = 0;
    // The destination's drive, looked at on a worker.
    DiskLook look_;
    // The folder the last look that arrived was of, and what it found of its record and
    // volume; none before one.
    std::optional<Path> lookedAt_;
    std::optional<BackupInfo> lookedInfo_;
    std::optional<Verdict> lookedVerdict_;
    std::optional<Path> lookedReal_;
    // The drive writers of work, opened on a worker.
    DriveOpen opens_;
    // The folder whose open did not answer, until a look at it answers after the open came
    // back; none else.
    std::optional<Path> openSilent_;
    // Whether the last look found the second drive plugged in.
    bool otherHere_ = false;
    std::optional<Quiet> quiet_;
    // Why the drive, though mounted, shows no facts; none when it shows them or is gone.
    std::optional<DriveThere> there_;
    // By folder, the reason its unreadable record was last journalled for: the record is
    // read on every look, and the journal says each reason once.
    std::map<std::string, std::string> unreadableLogged_;
    // The journal has said the drive does not answer, since it last answered.
    bool silenceLogged_ = false;
    // The backups whose folders another library's backup took over.
    std::set<std::string> takenOver_;
};

}  // namespace hub
}  // namespace orrery
