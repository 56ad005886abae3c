#pragma once
// The closing stage of a photos run, after the last copy was committed: it brings
// everything on the drive that is not a freshly copied photo up to date. Files whose
// folder arrangement changed are moved (relayout), emptied extras folders go, the checksum
// list is written, file dates follow changed creation dates, album membership is recorded,
// photo-details files of earlier versions and empty date folders of an older layout are
// tidied, manifest.csv and README.txt are written, and the catalog database is copied to
// the drive as "Backup info/catalog.sqlite". Nothing at all is written when the drive left.
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/model/BackupRunTypes.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/catalog/CatalogStoring.h"
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/run/MoveStep.h"
#include "OrreryCore/run/RecordMemo.h"
#include "OrreryCore/run/RecordWriter.h"
#include "OrreryCore/run/RunPreparation.h"
#include "OrreryCore/run/RunSettings.h"
#include "OrreryCore/run/StopCheck.h"

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orrery {

class RunClosing {
public:
    // What the run hands to its closing stage.
    struct Inputs {
        const RunSettings& settings;
        // What the preparation handed on: the snapshot, the creation dates as the catalog
        // was loaded, the paths found taken on the drive (its options) and the extras folders
        // its moves emptied. Its catalog is the one the stage was made with.
        const RunPreparation::Prepared& prepared;
        // Assets with a copy job of this run that did not complete.
        const std::set<std::string>& unfinished;
        // Jobs that failed in a commit after the event loop had ended.
        const std::vector<BackupRunTypes::Skip>& lateSkips;
        // The run's stop as the copying left it.
        std::optional<StopReason> stopSoFar = std::nullopt;
        // Called once the last step that reads the catalog's entries, the snapshot or the
        // creation dates is done, before the catalog copy: from then on the stage touches
        // none of them, and the caller may start giving them up. Not called when the
        // stage ends before. `stopSoFar()` tells the run's stop at that point.
        std::function<void()> entriesDone = {};
        // Whether this run's commits put the file at the path there (none when not given):
        // the relayout moving it on counts no move, the run having counted it as copied.
        std::function<bool(std::string_view path)> landedHere = {};
    };

    // What the stage did, for the run's report.
    struct Outcome {
        // The run's stop as the stage leaves it: the one it was given, a stop asked during
        // the relayout, or the drive found gone at the end.
        std::optional<StopReason> stop;
        // The first record the drive did not take, as a stop (RecordWriter::failure).
        std::optional<StopReason> recordFailure;
        MoveStep::Counts moves;  // of the relayout
        int64_t keptDetails = 0;
        int64_t keptFolders = 0;
        std::vector<BackupRunTypes::Skip> skipped;  // the late skips, handed on
        // The failure that ended the stage early; the steps done before it stay done.
        std::exception_ptr error;
    };

    // `moves` and `records` are the stage's own: their counts and conflicts are the stage's.
    RunClosing(DriveWriter& drive, CatalogStoring& store, Catalog& catalog, MoveStep& moves, RecordWriter& records,
               MoveStep::StopAsked stopAsked);

    // Every step in order. Never throws: a failure that ends the stage is the outcome's error.
    Outcome close(const Inputs& inputs);
    // The run's stop as it stands during `close`.
    const std::optional<StopReason>& stopSoFar() const { return stop_; }

    void relayout(const Inputs& inputs);
    void removeEmptyExtrasFolders(const std::set<std::string>& vacatedEarlier);
    // The album step whole; the closing itself takes it in its two halves (finding the
    // changes, storing them) so that the first overlaps with the checksum list.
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
    // Every step in order; throws the failure that ends the stage.
    void closeSteps(const Inputs& inputs);
    // Once the last step that reads the entries is done: hands the run's catalog back to the
    // store when the run left the store as it found it, so that the next load takes it
    // rather than reading every row again; its entries then leave the run's catalog.
    void handBack(const RunPreparation::Prepared& prepared);

    DriveWriter& drive_;
    CatalogStoring& store_;
    Catalog& catalog_;
    MoveStep& moves_;
    RecordWriter& records_;
    StopCheck stopCheck_;
    std::optional<StopReason> stop_;
    int64_t keptDetails_ = 0;
    int64_t keptFolders_ = 0;
    // What the closing before proved of the records, during close.
    std::optional<RecordMemo> memo_;
};

}  // namespace orrery
