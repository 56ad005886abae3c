#pragma once
// The files backup: the file sources a user ticks beside the photo library, those the system
// would not let us read or whose tick was refused, and the state of the files run that
// follows a photos run. This concern owns that state, the key it stores ("fileSources"), the
// files catalogs and the ledger in the state folder, and the run itself: the engine's files
// driver on a worker, its end taken back on the main thread. The model says when a run
// follows a photos run and what its end means for the rest. Main thread only, beside the
// worker, which shares only its stop request.
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "OrreryCore/files/FilesDriver.h"
#include "OrreryCore/files/FilesReport.h"
#include "OrreryCore/files/FilesStop.h"
#include "OrreryCore/model/FileSource.h"
#include "OrreryCore/model/StopReason.h"
#include "Orrery/model/ModelLog.h"
#include "Orrery/model/DiskLook.h"
#include "Orrery/model/DriveOpen.h"
#include "Orrery/model/FolderVolumes.h"
#include "Orrery/model/ModelServices.h"
#include "Orrery/model/Published.h"
#include "Orrery/runtime/Workers.h"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace larkspur {
class UserDefaults;
}

namespace orrery {

class FilesStateStore;
class ModelProbe;

namespace hub {

class Destination;
struct ModelFacts;
class FolderVolumes;
class ModelRules;

class FilesRun : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList fileSources READ fileSourcesValue NOTIFY fileSourcesChanged)
    // The sources the Files card offers a tick for (offeredSources below).
    Q_PROPERTY(QStringList offeredSources READ offeredSourcesValue NOTIFY fileSourcesChanged)
    Q_PROPERTY(QStringList filesRefused READ filesRefusedValue NOTIFY filesRefusedChanged)
    Q_PROPERTY(bool filesRunning READ filesRunning NOTIFY filesRunningChanged)
    // The last files run's report; undefined before one.
    Q_PROPERTY(QVariant filesReport READ filesReportValue NOTIFY filesReportChanged)

public:
    using Path = std::filesystem::path;
    // The file sources a user can tick, in the order a files run copies them.
    static constexpr std::array<const char*, 3> sourceNames{"iCloud Drive", "Desktop", "Documents"};

    // What a look found of one source's folder.
    struct FolderSeen {
        FolderVolumes::Standing standing = FolderVolumes::Standing::there;
        std::optional<FolderVolumes::Place> place;
        // The folder looked at, and its real path (links resolved), for a drive folder to be
        // compared with it without reading the source's disk.
        Path folder;
        std::optional<Path> real;
    };

    // What the concern reads of the application.
    struct Needs {
        larkspur::UserDefaults& defaults;
        // Makes the source of that name; none for a name it does not know.
        std::function<std::shared_ptr<FileSource>(const std::string& name)> makeFileSource;
        // The folder the source of that name reads; none for a name it does not know.
        std::function<std::optional<Path>(const std::string& name)> sourceFolder;
        // The drive, the files driver, the workers and clocks, staying awake, the system calls,
        // whether a source has its folder on this computer.
        const ModelServices& services;
        // Which sources' folders are only what a disk that is not mounted left behind.
        FolderVolumes& volumes;
        // The application's state folder, which holds the files catalogs and the ledger.
        Path stateFolder;
        // The application's name in the journal, which the run's worker writes to.
        std::string bundleId;
        // Whether nothing runs, so that the drive may be written.
        const ModelRules& rules;
        // A failure of the files work goes to the journal.
        ModelLog log;
        // The status told of each assignment, for the values derived from this concern.
        StatusField assigned;
    };
    // Restores the ticked sources from their stored key.
    FilesRun(Needs needs, QObject* parent);
    // The destination the run writes to and whose remembered backup it belongs to. That
    // concern reads this one's sources, so it is made after it and given once both exist.
    void setDestination(Destination& drive) { drive_ = &drive; }

    const std::set<std::string>& fileSources() const { return sources_; }
    // The sources the Files card offers, in sourceNames' order: those whose folder the last
    // look found on this computer, and any ticked one.
    std::vector<std::string> offeredSources() const;
    // Looks again, on a worker, at which sources have their folder on this computer and at
    // what lies in each source's folder; what it finds is shown when it arrives.
    void lookAgain();
    // Runs `then` once the last look asked for has been shown, or once the sources' folders
    // have not answered for long: at once when no look is out.
    void whenLooked(std::function<void()> then) { look_.whenLooked(std::move(then)); }
    const std::set<std::string>& filesRefused() const { return refused_; }
    bool filesRunning() const { return running_; }
    const std::optional<FilesReport>& filesReport() const { return report_; }
    // Points the rules' facts (ModelFacts.h) at this concern's state.
    void fill(ModelFacts& facts) const;

    // Ticks or unticks a source and stores the ticked ones sorted; a ticked source that
    // cannot be read is refused at once, an unticked one no longer is. A source whose folder
    // holds the destination (or is it, or lies directly in it) is not ticked: refused, with
    // the reason, which is also answered. Ticking a source anew takes its folder as it is
    // where the disk it was found on is no longer mounted yet something lies there (put
    // back on the disk beneath): the user's tick answers what the application cannot tell.
    std::optional<std::string> setFileSource(const std::string& name, bool on);
    Q_INVOKABLE void setFileSource(const QString& name, bool on);
    // A literal name is the C++ call's, not a window's.
    std::optional<std::string> setFileSource(const char* name, bool on) { return setFileSource(std::string(name), on); }
    // The first of `among` whose folder shares the library of `folder` (a backup there
    // would copy itself, or the files run would copy the backup); none when none does.
    std::optional<std::string> sharedSource(const Path& folder, const std::set<std::string>& among) const;
    // The same for the ticked sources, as a look to run on a worker: it resolves `folder`'s
    // links on its disk, and takes the sources' real paths from their own last look.
    std::function<std::optional<std::string>()> sharedSourceLook(const Path& folder) const;
    // The same for a folder the look is handed on its worker.
    std::function<std::optional<std::string>(const Path& folder)> sharedSourceLook() const;
    // The source of that name, made; none for a name the maker does not know.
    std::shared_ptr<FileSource> source(const std::string& name) const;
    // The ticked sources, made, in the order a files run copies them.
    std::vector<std::shared_ptr<FileSource>> tickedSources() const;

    // Starts the files run into the destination: false when it cannot (no ticked source,
    // no destination or backup identifier, a drive that does not open, which is logged).
    // A source whose folder lies where the disk it was found on is no longer mounted is not
    // read, whatever was saved there since, lest its files be taken for deleted: it is
    // refused as one that cannot be listed.
    // Once it has ended and its report is taken in, `ended` runs on the main thread with how
    // it stopped.
    bool run(std::function<void(const std::optional<StopReason>& stop)> ended);
    // Hands back the cloud items an earlier files run downloaded and left listed in
    // "files/pulled.json"; an unreadable or empty ledger is left as it is.
    void loadPulledLedger();
    // "files/<name>.json" in the state folder, named by the identifier's StateName: the files
    // catalog of the destination's backup; none without one.
    std::optional<Path> filesCatalogURL() const;
    Path filesCatalogURL(const std::string& backupId) const;
    // Moves the drive copies of files deleted from every source into the source's removed
    // folder on the drive; only while nothing runs. A source that fails is passed over.
    void moveGoneFilesToRemoved();
    // Asks the files run to stop; it ends by itself. `by` names what ended the application
    // when that, not the user, asks (see BackupModel::endWork); a stop asked before keeps
    // its asker.
    void stop(std::optional<std::string> by = std::nullopt);
    // What taking a folder as it is came to: taken; read already; nothing lies there (the
    // bare mount point a disk leaves); no ticked source reads that folder.
    enum class Taken { taken, there, empty, unknown };
    // The ticked source that reads `folder` takes it as it is, when something lies there
    // where the disk it was found on is no longer mounted: it is read from now on, and no
    // longer refused.
    Taken takeAsItIs(const Path& folder);
    // The refusals of sources no longer ticked are forgotten (the destination changed).
    void forgetUntickedRefusals();
    // The files gone from their sources were moved aside: the report counts none.
    void goneMovedAside();
    // The report the last files run of the destination's backup left, as it was kept;
    // none when none was.
    void restoreReport(std::optional<FilesReport> report) { setReport(std::move(report)); }

    QStringList fileSourcesValue() const;
    QStringList offeredSourcesValue() const;
    QStringList filesRefusedValue() const;
    QVariant filesReportValue() const;

signals:
    void fileSourcesChanged();
    void filesRefusedChanged();
    void filesRunningChanged();
    void filesReportChanged();

private:
    std::function<std::optional<std::string>(const Path& folder)> sharedSourceLook(
        const std::set<std::string>& among) const;
    // The real paths of the sources among `among` that have a folder. Reads no disk.
    std::vector<std::pair<std::string, Path>> realSources(const std::set<std::string>& among) const;
    // The first of `sources` that the folder at the real path `real` shares.
    static std::optional<std::string> sharedAmong(const Path& real,
                                                  const std::vector<std::pair<std::string, Path>>& sources);
    // Reads the source's folder from now on as it is, when only the user can tell it.
    void takeAsItIs(const std::string& name);
    friend class orrery::ModelProbe;

    // What a run's end means for the rest, with how it stopped.
    using Ended = std::function<void(const std::optional<StopReason>& stop)>;
    // Where each source's folder lay as the run started: name, folder, place.
    using Seen = std::vector<std::tuple<std::string, Path, FolderVolumes::Place>>;
    // The run's drive was opened (or not) on a worker: the run starts on it, unless the
    // open failed or did not answer, or the destination or its backup moved meanwhile.
    void opened(const Path& folder, const std::string& id, std::vector<std::shared_ptr<FileSource>> sources, Seen seen,
                const Ended& ended, DriveOpen::Opened opened);
    // The run ends before it wrote anything: not running, nothing held awake, `ended` told.
    void endBeforeWriting(const std::optional<StopReason>& stop, const Ended& ended);

    void setSources(std::set<std::string> value);
    void setRefused(std::set<std::string> value);
    void setRunning(bool value);
    void setReport(std::optional<FilesReport> value);
    // The run's end: its report, and the sources it could not read refused.
    void ended(const FilesDriver::Outcome& outcome);
    FilesStateStore store() const;

    // The destination folder and its backup's identifier (Destination::backupId), each
    // none without one.
    std::optional<Path> destinationFolder() const;
    std::optional<std::string> backupId() const;
    bool idle() const;

    Needs needs_;
    Destination* drive_ = nullptr;
    std::set<std::string> sources_;
    std::set<std::string> refused_;
    bool running_ = false;
    std::optional<FilesReport> report_;
    std::shared_ptr<FilesStop> stop_;
    // What asked the running files run to stop in the user's place; none for the user.
    std::optional<std::string> stoppedBy_;
    // While the run's drive is being opened, what its end means for the rest.
    Ended openingEnded_;
    // The worker job of the source the run has in hand.
    Workers::Handle filesTask_;
    // What the last look found: the sources whose folder is on this computer, and the
    // folder of each source that has one, by name.
    std::set<std::string> here_;
    std::map<std::string, FolderSeen> folders_;
    DiskLook look_;
    // Whether a source just ticked can be listed, asked on a worker, by source name.
    std::map<std::string, Workers::Handle> readable_;
};

}  // namespace hub
}  // namespace orrery
