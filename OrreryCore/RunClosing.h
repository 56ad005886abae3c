#pragma once
// The closing stage of a photos run, after the last copy was committed: it brings
// everything on the drive that is not a freshly copied photo up to date. Files whose
// folder arrangement changed are moved (relayout), emptied extras folders go, the checksum
// list is written, file dates follow changed creation dates, album membership is recorded,
// photo-details files of earlier versions and empty date folders of an older layout are
// tidied, manifest.csv and README.txt are written, and the catalog database is copied to
// the drive as "Backup info/catalog.sqlite". Nothing at all is written when the drive left.
#include "OrreryCore/BackupFiles.h"
#include "OrreryCore/BackupRunTypes.h"
#include "OrreryCore/Catalog.h"
#include "OrreryCore/CatalogStoring.h"
#include "OrreryCore/Drive.h"
#include "OrreryCore/Library.h"
#include "OrreryCore/MoveStep.h"
#include "OrreryCore/RecordWriter.h"
#include "OrreryCore/RunReport.h"
#include "OrreryCore/RunSettings.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orrery {

class RunClosing {
public:
    // What the run hands to its closing stage.
    struct Inputs {
        const RunSettings& settings;
        const LibrarySnapshot& snapshot;
        // Asset id -> its creation date as the catalog recorded it when the run began.
        const std::map<std::string, std::optional<Date>>& createdDates;
        // Paths found taken on the drive when the run was planned.
        const std::set<std::string>& takenOnDrive;
        // Assets with a copy job of this run that did not complete.
        const std::set<std::string>& unfinished;
        // "Originals and extras" folders the preparation's moves took files out of.
        const std::set<std::string>& vacatedExtras;
        // Jobs that failed in a commit after the event loop had ended.
        const std::vector<BackupRunTypes::Skip>& lateSkips;
        // Called once the last step that reads the catalog's entries, the snapshot or the
        // creation dates is done, before the catalog copy: from then on the stage touches
        // none of them, and the caller may start giving them up. Not called when the
        // stage ends before.
        std::function<void()> entriesDone = {};
    };

    RunClosing(DriveWriter& drive, CatalogStoring& store, Catalog& catalog, RunReport& report, MoveStep& moves,
               RecordWriter& records, MoveStep::StopAsked stopAsked);

    // Every step in order. Throws a failure that ends the stage (steps done stay done).
    void close(const Inputs& inputs);

    // The lines of checksums.sha256 for files already sorted by path, joined. A path that
    // holds a line feed or a reverse solidus is written in the format's escaped form.
    static std::string checksumLines(const std::vector<const CatalogFile*>& files);
    // The files the checksum list names: every file of every entry without `alteredTo`,
    // sorted by path. They point into the catalog, which must not change while they are used.
    static std::vector<const CatalogFile*> checksumFiles(const Catalog& catalog);
    // The same from the catalog's file rows in BackupFiles::fileRows order, which is
    // nearly always the checksum list's order too.
    static std::vector<const CatalogFile*> checksumFiles(const std::vector<BackupFiles::FileRow>& rows);

    void relayout(const Inputs& inputs);
    void removeEmptyExtrasFolders(const std::set<std::string>& vacatedEarlier);
    void recordAlbums(const LibrarySnapshot& snapshot);
    void removeOldDetailsFiles();
    void removeEmptyDateFolders();
    void writeCatalogCopy();

private:
    // The entries whose files take their changed creation date, in the catalog's order.
    std::vector<const CatalogEntry*> changedDates(const std::map<std::string, std::optional<Date>>& createdDates) const;
    void setDates(const std::vector<const CatalogEntry*>& changed);
    // The entries whose album titles change, each with its new titles sorted, in the
    // snapshot's order.
    using AlbumChanges = std::vector<std::pair<CatalogEntry*, std::vector<std::string>>>;
    AlbumChanges albumChanges(const LibrarySnapshot& snapshot);
    void storeAlbums(AlbumChanges changes);
    bool stopped();

    DriveWriter& drive_;
    CatalogStoring& store_;
    Catalog& catalog_;
    RunReport& report_;
    MoveStep& moves_;
    RecordWriter& records_;
    MoveStep::StopAsked stopAsked_;
};

}  // namespace orrery
