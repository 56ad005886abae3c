#pragma once
// The one way a record file of the backup ("Backup info/...") reaches the drive.
//
// The writer remembers the SHA-256 of every record it wrote in the catalog's `own` map,
// and never overwrites a record file the user changed: such a file stays, and the new
// record goes to a numbered name beside it, or, for the four records whose name is fixed,
// is not written and is reported as a conflict. It never throws. A record the drive
// refused for any other reason (full, gone, read-only, no permission, ...) is a conflict
// too, and its failure is kept, with the path and the system's text, for the run to stop on.
//
// The own map is saved to the store right after every change, not only at the end of the
// run: otherwise a run that ends after writing a record would leave the new file on the
// drive and the old hash in the store, and every later run would take the file for one the
// user changed and never update it again. For the same reason the hash of every record is
// noted in the store before the record is placed (CatalogStoring::notePlacing): a process
// killed between the placing and the saving leaves a note that tells the file for ours.
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/catalog/CatalogStoring.h"
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/model/StopReason.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrery {

class RecordWriter {
public:
    // `conflicts` receives the paths of records that could not be written, or that the
    // user changed at every name they may take. `adoptOwn`: the backup never recorded its
    // own files, so a file already at a record's own name counts as the backup's.
    RecordWriter(DriveWriter& drive, CatalogStoring& store, Catalog& catalog, bool adoptOwn,
                 std::vector<std::string>& conflicts);

    // Writes the bytes at the path or a numbered variant and records their hash.
    void write(std::string_view bytes, const std::string& path) noexcept;

    // A record too large to hold in memory: `produce` hands its bytes to a sink in pieces,
    // the same bytes every time it is called.
    using Producer = std::function<void(const std::function<void(ByteView)>&)>;
    // The same for a record given in pieces. When the file at the name is the one the
    // backup wrote there last, the bytes are hashed first and written only when they
    // differ from it. Otherwise, when a write is in view, the bytes go once to a part,
    // hashed on the way, and the part is placed or dropped once their hash is known; with
    // no write in view they are only hashed. False, with nothing written, when `produce` fails or
    // hands over no bytes.
    bool write(const Producer& produce, const std::string& path) noexcept;

    // Settles the record at its own name as a write that finds the same bytes already there
    // settles it (own[path] = sha256, saved when that changed), without making, hashing or
    // comparing anything: for a caller that proved the file at the path holds these bytes.
    void keepFound(const std::string& path, const std::string& sha256) noexcept;

    // Where a record of this writer went and its hash, by the path it was asked for: only
    // records written, or found already there, at that path itself.
    const std::map<std::string, std::string>& settledAtOwnName() const { return settledAtOwnName_; }

    // The first failure of the drive to take a record, as the run's stop: driveFull,
    // driveLeft, or failed("can't write <path>: <system text>"). None while every record was
    // written, found in place, or only kept from a name by a file the user changed there.
    const std::optional<StopReason>& failure() const { return failure_; }

    // Whether the record may only ever have its own name.
    static bool isFixedName(std::string_view path);
    // The path with " (n)" after the stem of its last component (the name without its
    // extension), in the same folder; the path itself for n <= 1. The stem is cut before the
    // counter when the name would grow past `nameLimit` bytes.
    static std::string numberedPath(const std::string& path, int64_t n, int64_t nameLimit = PathRules::nameBytes);

private:
    // Where a record goes: a candidate name, and the hash the file there must still have.
    struct Choice {
        std::string candidate;
        std::optional<std::string> expected;
        bool recordOnly = false;  // the file there holds the record already
        bool ours = false;        // the file there is the one the backup recorded writing
    };
    // The first candidate with a file of `hash` or that may be written. With no hash, the
    // first that may be written; `current` gathers the hashes read of the candidates tried.
    std::optional<Choice> choose(const std::optional<std::string>& hash, const std::string& path,
                                 std::vector<std::optional<std::string>>& current) const;
    // Records the outcome: `own[candidate]` when written or found, a conflict when not.
    // `put` writes the record at the candidate, replacing a file of the expected hash.
    using Put = std::function<void(const Choice& choice)>;
    void settle(const std::string& hash, const std::optional<Choice>& choice, const Put& put,
                const std::string& path) noexcept;

    DriveWriter& drive_;
    CatalogStoring& store_;
    Catalog& catalog_;
    bool adoptOwn_;
    std::vector<std::string>& conflicts_;
    std::optional<StopReason> failure_;
    std::map<std::string, std::string> settledAtOwnName_;
};

}  // namespace orrery
