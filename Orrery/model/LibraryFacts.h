#pragma once
// The photo library as the model knows it: access to it, its counts, its folder while it is
// missing, and the year boxes and recent photos the windows show of the current backup.
// This concern owns those values and the operations on access; the model counts the library
// and the years on its workers and hands this what they find. Main thread only: the access
// and the library's folder are looked at on a worker (DiskLook), and shown when the look
// arrives.
#include <QObject>
#include <QVariant>

#include "Orrery/model/DiskLook.h"
#include "Orrery/model/ModelLog.h"
#include "Orrery/model/FolderVolumes.h"
#include "Orrery/model/ModelServices.h"
#include "Orrery/model/Published.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/LibraryTraits.h"
#include "OrreryCore/texts/YearBox.h"
#include "photos-source/LivePhotoSource.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orrery {

class ModelProbe;

namespace hub {

struct ModelFacts;

class LibraryFacts : public QObject {
    Q_OBJECT
    // "notAsked", "allowed", "limited", "denied" or "restricted".
    Q_PROPERTY(QVariant access READ accessValue NOTIFY accessChanged)
    // The library's counts; undefined until counted.
    Q_PROPERTY(QVariant counts READ countsValue NOTIFY countsChanged)
    // The library's folder while it is missing (not there, or not listable); else undefined.
    Q_PROPERTY(QVariant missing READ missingValue NOTIFY missingChanged)
    // The year boxes of the current backup, newest year first.
    Q_PROPERTY(QVariant years READ yearsValue NOTIFY yearsChanged)
    // The backup's stored recently copied asset identifiers, newest first.
    Q_PROPERTY(QVariant recent READ recentValue NOTIFY recentChanged)

public:
    using Access = LivePhotoSource::Access;

    // What the concern reads of the application.
    struct Needs {
        // The platform's, read at each use: the access the system gives now, whether the
        // library's folder can be read, asking the user for access (the answer comes later,
        // on the main thread; none where nothing can be asked), the desktop's privacy settings
        // for the library (none where it has none), and what the library can hold.
        const ModelServices& services;
        // Which folders lie where their disk is no longer mounted, and the user's taking of
        // one as it is.
        FolderVolumes& volumes;
        // Reads the access, the drive's facts, the library's counts and the years again.
        std::function<void()> refresh;
        // The journal, told once when the library's disk falls silent.
        ModelLog log;
        // The status told of each assignment, for the values derived from this concern.
        StatusField assigned;
    };
    // Looks at the access and whether the library is missing.
    LibraryFacts(Needs needs, QObject* parent);

    Access access() const { return access_; }
    bool hasAccess() const { return access_ == Access::allowed || access_ == Access::limited; }
    const std::optional<LibraryCounts>& counts() const { return counts_; }
    // The library's folder while the library cannot be read because the folder is not there
    // or cannot be listed: no run starts then, and nothing is taken for deleted.
    const std::optional<std::string>& missing() const { return missing_; }
    // The library's folder while its disk has not answered a look for long: no run starts
    // then, for its first reading would wait on it too.
    const std::optional<std::string>& notAnswering() const { return silent_; }
    // The missing folder holds something where the disk it lay on is no longer mounted: the
    // library put back on the disk beneath, or a file saved into the bare mount point. The
    // user may take it as it is.
    bool missingHoldsSomething() const { return missingHolds_; }
    // While it holds something: the photos and videos counted there now (none until the
    // count has come back, or when it failed), and those the last backup found there (none
    // before one was counted). What the card tells the user to decide by.
    const std::optional<int64_t>& missingItems() const { return missingItems_; }
    const std::optional<int64_t>& missingFound() const { return missingFound_; }
    const std::vector<YearBox>& years() const { return years_; }
    const std::vector<std::string>& recent() const { return recent_; }
    // Points the rules' facts (ModelFacts.h) at this concern's state.
    void fill(ModelFacts& facts) const;
    // Whether the desktop has privacy settings to open; nothing offers them where it has none.
    bool offersSettings() const { return needs_.services.libraryAccess->offersSettings(); }
    // What the library can hold: the windows offer only the options that apply.
    const LibraryTraits& traits() const { return needs_.services.libraryTraits; }

    // Looks at the access and whether the library is missing again, on a worker.
    void readAgain();
    // The same, before a run: a library whose folder went starts no run.
    void checkMissing();
    // Runs `then` once the last look asked for has been shown, or once the library has not
    // answered for long: at once when no look is out.
    void whenLooked(std::function<void()> then) { look_.whenLooked(std::move(then)); }
    // A look at the library is out or waiting.
    bool looking() const { return look_.looking(); }
    // The library's disk has not answered a look for long.
    bool silent() const { return look_.silent(); }
    // Where the last look found the library's folder; none where its volume could not be read.
    const std::optional<FolderVolumes::Place>& place() const { return place_; }
    // The library folder's real path as the last look found it (links resolved), or as
    // written until a look has answered; none without a library folder. Reads no disk.
    std::optional<std::filesystem::path> realPlace() const;
    // The user takes the library's folder as it is now: it is read from then on, whatever
    // disk it lies on, and counted again, so that the Photos card shows what a run reads.
    Q_INVOKABLE void takeAsItIs();
    // Reads the access, the drive's facts, the library's counts and the years again.
    Q_INVOKABLE void refresh();
    // Asks the user for access to the photos; the answer becomes `access`, then a refresh;
    // nothing once the concern is gone.
    Q_INVOKABLE void allowAccess();
    // Opens the desktop's privacy settings for the photo library.
    Q_INVOKABLE void openSettings();

    // What the model's workers found.
    void counted(LibraryCounts counts);
    // What the missing folder holds, counted; dropped once it no longer holds something.
    void missingCounted(int64_t items);
    void showYears(std::vector<YearBox> years);
    void showRecent(std::vector<std::string> recent);

    QVariant accessValue() const;
    QVariant countsValue() const;
    QVariant missingValue() const;
    QVariant yearsValue() const;
    QVariant recentValue() const;

signals:
    void accessChanged();
    void countsChanged();
    void missingChanged();
    void yearsChanged();
    void recentChanged();

private:
    friend class orrery::ModelProbe;

    void setAccess(Access value);
    void setCounts(std::optional<LibraryCounts> value);
    struct Missing {
        std::optional<std::string> folder;
        bool holdsSomething = false;
        std::optional<int64_t> found;
    };
    void setMissing(Missing value);
    // What a look found, gathered on a worker: the access, whether the folder is missing
    // (not there, not listable, or where the disk it was found on is no longer mounted, and
    // whether it holds something then), and where it lies.
    struct Seen;
    void apply(Seen seen);
    // The look fell silent or answered again: what the rules read of it follows.
    void showSilence();

    Needs needs_;
    Access access_ = Access::notAsked;
    std::optional<LibraryCounts> counts_;
    std::optional<std::string> missing_;
    bool missingHolds_ = false;
    std::optional<int64_t> missingItems_;
    std::optional<int64_t> missingFound_;
    std::vector<YearBox> years_;
    std::vector<std::string> recent_;
    std::optional<FolderVolumes::Place> place_;
    std::optional<std::filesystem::path> real_;
    // The library's folder while its disk has not answered a look for long.
    std::optional<std::string> silent_;
    DiskLook look_;
    // What the first look found is assigned, not told, while the concern is being made.
    bool built_ = false;
};

}  // namespace hub
}  // namespace orrery
