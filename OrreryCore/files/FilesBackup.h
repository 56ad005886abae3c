#pragma once
// The files backup: copies the plain files of a file source into the source's folder on
// the backup drive, keeps the files catalog of what it copied, and owns the rules that work
// on that catalog and on the ledger of downloaded cloud items.
//
// Paths and names compare under canonical equivalence (their NFC forms); a source spells
// a name that is not such text by its bytes (SourceNames), so that two names on disk are
// never one path. Clashes on the drive are found by name key (foldedName) of what the
// names show.
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/model/FileSource.h"
#include "OrreryCore/files/FilesCatalog.h"
#include "OrreryCore/files/FilesReport.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/files/PulledLedger.h"
#include "OrreryCore/plan/TextArena.h"
#include "OrreryCore/plan/TextIndex.h"

#include <cstdint>
#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orrery::FilesBackup {

// The free bytes a download must leave on the volume it lands on.
inline constexpr int64_t floor = 5'000'000'000;

// The drive path of each of a listing's paths. A listing may hold a million paths, so the
// texts lie side by side in a few large blocks, with one flat table to look paths up in,
// rather than in a map of two allocated strings per path.
class DrivePaths {
public:
    struct Pair {
        std::string_view path;       // as given
        std::string_view drivePath;  // its path on the drive
    };

    DrivePaths() = default;

    // The pairs in the order the paths were given.
    size_t size() const { return pairs_.size(); }
    const Pair* begin() const { return pairs_.data(); }
    const Pair* end() const { return pairs_.data() + pairs_.size(); }

    // The drive path of a given path, found by its bytes as given; std::out_of_range for a
    // path that was not given.
    std::string_view at(std::string_view path) const;

    // The same pairs, whatever their order.
    friend bool operator==(const DrivePaths& a, const DrivePaths& b);

private:
    friend DrivePaths drivePaths(const std::vector<std::string>&, const std::string&, const FilesCatalog&, int64_t);

    TextArena texts_;  // the drive paths, and the given paths that are not their tails
    larkspur::LargeVector<Pair> pairs_;
    TextIndex index_{TextIndex::Texts{}};  // of the given paths, in the order of `pairs_`
};

// The path on the drive of every given path (a listing's relative paths): a path with a
// live entry of the source keeps that entry's key; a new one gets "<source>/<folders>/<name>"
// with every component made drive-safe (from what its spelling shows) and fitted to a
// drive that takes names of up to `nameLimit` bytes and, when its name key is taken by any
// key of the catalog or by a path given before it in ascending order (of what the paths
// show, a path spelled as it shows first), " (n)" before the extension of its last
// component, from 2 on.
DrivePaths drivePaths(const std::vector<std::string>& paths, const std::string& source, const FilesCatalog& catalog,
                      int64_t nameLimit = PathRules::nameBytes);

// The listed files by item, keyed by the item's NFC form (so in the order a run takes
// them), each item's files in listing order.
std::map<std::string, std::vector<SourceFile>> filesByItem(const std::vector<SourceFile>& files);

// Hands back every item the ledger lists under the source's name, removing each one whose
// hand-back worked; those that fail stay. How many were handed back. Never fails and
// does not save the ledger.
int64_t evictLeftovers(FileSource& source, PulledLedger& ledger);

// Moves the drive copy of every gone entry of the source to "Removed from " + its key,
// under the plain name or the first free of " (2)" to " (1000)", and removes the entry;
// an entry whose copy is no longer on the drive is removed without counting, and one that
// finds no free name stays. How many copies moved. Any other failure ends the move with
// it, the entries handled before it staying removed.
int64_t moveGone(const std::string& source, DriveWriter& drive, FilesCatalog& catalog);

// Deletes the parts that a run cut short left in "Backup info/In progress", as a photos run
// does before it writes, so that a backup of files alone does not keep them for good. Only
// with the folder's lock, taken and let go here: the parts of a run that holds the folder
// now stay. How many it deleted; never fails (0 when the folder is held or the drive
// refuses).
int64_t clearLeftoverParts(DriveWriter& drive) noexcept;

// Told, durably, of every file just before it is placed on the drive: its drive path and
// the entry the catalog will hold for it. The caller keeps these until it has saved the
// catalog, so that a copy placed by a run that never saved its catalog is known again.
using Placing = std::function<void(const std::string& drivePath, const FilesCatalog::Entry& entry)>;

// What one source's run came to.
struct SourceRun {
    FilesReport report;
    // False when the source could not be listed: the run then did nothing but hand back
    // leftover downloads (the report's `evicted`), and nothing stopped, so the report holds
    // no stop; the caller notes the source as refused and goes on with the next one.
    bool listed = true;

    friend bool operator==(const SourceRun&, const SourceRun&) = default;
};

// Backs up one source into its folder on the drive and brings the source's catalog
// entries up to date; never fails: whatever goes wrong ends in the report as a skipped
// path or a stop reason.
//
// Leftover downloads are handed back first; then each item of the listing, in ascending
// order, is either already there, copied file by file, downloaded for its copy and handed
// back right after it, or left in the cloud (`waiting`) when the download would leave less
// than `floor` of `startupFree()`. Each file is sealed, fully synced, read back and placed
// with a full folder sync before it gets its entry. The ledger is saved through
// `saveLedger` after the leftovers, before each download and after each hand-back.
// Entries of the source missing from a complete listing are marked gone unless the run
// stopped. `stopped` is asked before each item, file and read attempt; `stop` reaches the
// source's listing, downloads and reads, and its cancellation counts as a stop, never as
// a failure. The catalog and the ledger are the run's until it returns; saving the
// catalog is the caller's.
//
// A file or an item the source cannot give (the platform's file errors, the engine's
// source failures, a file that kept changing) is skipped; a drive failure that ends runs
// (driveStop) stops this one, any other one skips the file; anything else (no memory, a
// broken invariant) ends the run as `failed` with its text, and is never a skip.
SourceRun run(FileSource& source, DriveWriter& drive, FilesCatalog& catalog, PulledLedger& ledger,
              const std::function<int64_t()>& startupFree, const std::function<bool()>& stopped,
              const std::function<void(const PulledLedger&)>& saveLedger, const Placing& placing = {},
              std::stop_token stop = {});

// Takes back into the catalog the files a run placed but whose catalog was never saved
// (what `placing` was told, in order): an entry is taken when the drive file at its path
// has exactly its hash, so that a later change of the source replaces that copy instead of
// meeting it as another file. How many were taken. Fails with the drive's failure.
int64_t adoptPlaced(const std::vector<std::pair<std::string, FilesCatalog::Entry>>& placed, DriveReader& drive,
                    FilesCatalog& catalog);

}  // namespace orrery::FilesBackup
