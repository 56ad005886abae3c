#pragma once
// Check My Backup and Copy Again at the Next Backup: the running or finished check, how many
// checks finished, and the last check of the backup. This concern owns that state, the key it
// stores ("lastCheck") and the check's worker; the model says when a check may start, what
// it reads, and what a check's end means for the rest of the application. Main thread only,
// beside the worker, which shares only its stop request and posts its progress back.
#include <QObject>
#include <QVariant>

#include "LarkspurKit/Clock.h"
#include "Orrery/model/DiskLook.h"
#include "Orrery/model/ModelLog.h"
#include "Orrery/model/ModelRecords.h"
#include "Orrery/model/Published.h"
#include "Orrery/runtime/MainScheduler.h"
#include "Orrery/runtime/WallClock.h"
#include "Orrery/runtime/Workers.h"
#include "OrreryCore/catalog/BackupCheck.h"
#include "OrreryCore/catalog/LastCheck.h"
#include "OrreryCore/files/FilesStop.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace larkspur {
class UserDefaults;
}

namespace orrery {

struct ModelServices;

class DriveWriter;
class ModelProbe;

namespace hub {

struct ModelFacts;

class Destination;
class ModelRules;
class PhotosRun;

class Checking : public QObject {
    Q_OBJECT
    // A running check ("running", with done and total) or a finished one ("done"); undefined
    // without one.
    Q_PROPERTY(QVariant check READ checkValue NOTIFY checkChanged)
    // Raised by one each time a check finishes and its result is set.
    Q_PROPERTY(qint64 checksDone READ checksDone NOTIFY checksDoneChanged)
    // The last check of the backup; undefined before one.
    Q_PROPERTY(QVariant lastCheck READ lastCheckValue NOTIFY lastCheckChanged)

public:
    // What a check reads: the drive, and the local catalog's file.
    struct Inputs {
        std::shared_ptr<DriveWriter> reader;
        std::filesystem::path catalog;
    };
    // What the concern reads of the application.
    struct Needs {
        larkspur::UserDefaults& defaults;
        std::shared_ptr<Workers> workers;
        std::shared_ptr<MainScheduler> scheduler;
        // Paces the progress reports.
        std::shared_ptr<larkspur::Clock> steady;
        WallClock clock;
        // The backup being checked is the destination's, named at the check's start; a
        // drive found to be another is read again.
        Destination& drive;
        // Opens the destination's drive, and says why it would not open.
        const ModelServices& services;
        // A check that starts clears the report of the last photos run.
        PhotosRun& photos;
        // What failed goes to the journal.
        ModelLog log;
        // Whether a check may start: nothing else runs and the backup can be read back.
        const ModelRules& rules;
        // A check ended and its result is set; `returned` is false when its worker failed.
        std::function<void(const BackupCheck::Report& report, bool returned)> ended;
        // The status told of each assignment, for the values derived from this concern.
        StatusField assigned;
    };
    // Restores the last check from its stored key.
    Checking(Needs needs, QObject* parent);

    const std::optional<orrery::Check>& check() const { return check_; }
    int64_t checksDone() const { return checksDone_; }
    const std::optional<LastCheck>& lastCheck() const { return lastCheck_; }
    // Points the rules' facts (ModelFacts.h) at this concern's state.
    void fill(ModelFacts& facts) const;
    bool isRunning() const { return check_ && check_->isRunning(); }
    // What a check found to look at: the files missing or changed.
    static int64_t looks(const BackupCheck::Report& report);
    // The paths the finished check found missing or changed and that are not yet queued.
    std::set<std::string> checkFindings() const;
    // The finished check still offers files to copy again that no run was asked to copy.
    bool offersCopyAgain() const;
    // The files the finished check found are queued for the next backup.
    bool queued() const;

    // Starts a check when one may start; otherwise nothing changes.
    Q_INVOKABLE void checkBackup();
    // Marks the files the finished check found missing or changed in the local catalog, so
    // that the next backup copies them again; only once, and only while there are any.
    Q_INVOKABLE void copyAgain();
    // Asks the check to stop; a running one ends by itself, a finished one is not touched.
    void stop();

    // A finished check is dropped (its backup is no longer the one shown).
    void forgetFinished();
    // A run starts: the check is dropped unless it still offers files to copy again.
    void runStarting();
    // A run put `putBack` files back: a finished check whose missing files were all put
    // back keeps only its changed files, in its findings, in what Copy Again takes and in
    // the last check's count; one that found nothing else is answered, and the last check's
    // findings with it.
    void runPutBack(int64_t putBack);
    // A full run completed: the last check's findings are settled.
    void settleFindings();

    QVariant checkValue() const;
    QVariant lastCheckValue() const;

signals:
    void checkChanged();
    void checksDoneChanged();
    void lastCheckChanged();

private:
    // Opens a drive writer on the destination on a worker, and hands it with the local
    // catalog to `then` on the main thread; nothing when either is missing, the drive does
    // not open (the journal says why) or does not answer, the destination moved meanwhile,
    // or the drive is being opened already.
    void openInputs(std::function<void(Checking&, Inputs)> then);
    // Starts the check on what was opened, when a check may still start.
    void startCheck(Inputs inputs);
    // Marks the finished check's files in the local catalog, when it still offers them.
    void markAgain(const std::filesystem::path& catalogFile);
    // Looks at the drive again, and runs what it is given once the look has been shown.
    LookFirst::Look lookAtDrive();
    friend class orrery::ModelProbe;

    // What a check's worker returns: the report, the count Copy Again would take out of the
    // catalog and the part of it the changed files alone take out; else what failed, with
    // the system's text.
    struct Counted {
        BackupCheck::Report report;
        int64_t copyable = 0;
        int64_t copyableChanged = 0;
    };
    using Result = std::expected<Counted, std::string>;
    // The worker's progress callback for the check `id`; called on the worker.
    BackupCheck::Progress progress(const std::string& id);
    // The identifier of the destination's backup, as its drive's record names it.
    std::optional<std::string> backupId() const;
    void checkFinished(Result result, const std::string& id, const std::optional<std::string>& backupId);

    void setCheck(std::optional<orrery::Check> value);
    void setChecksDone(int64_t value);
    // Assigns and stores; none stores the literal null.
    void saveLastCheck(std::optional<LastCheck> value);

    Needs needs_;
    std::optional<orrery::Check> check_;
    int64_t checksDone_ = 0;
    std::optional<LastCheck> lastCheck_;
    // The running or last check; what comes back for another is dropped.
    std::string id_;
    std::shared_ptr<FilesStop> stop_;
    // A check or Copy Again waits for the look at the drive.
    LookFirst lookFirst_;
};

}  // namespace hub
}  // namespace orrery
