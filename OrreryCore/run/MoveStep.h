#pragma once
// Carrying out the parts of a plan that need no reading from the library: files of the
// backup move to the folder the layout now gives them, files of assets that left the
// library are set aside or moved into the Removed folder, entries whose files are all in
// place are marked complete and entries of departed assets gone. Every change is applied
// to the run's catalog and the changed entry saved to the store at once. Files on the
// drive are only renamed within the backup folder, never copied or deleted.
//
// The closing stage's relayout moves files through the same step.
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/catalog/CatalogStoring.h"
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/model/Plan.h"
#include "OrreryCore/run/StopCheck.h"
#include "OrreryCore/model/StopReason.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace orrery {

class MoveStep {
public:
    // The stop reason asked for so far, read under the driver's lock.
    using StopAsked = StopCheck::Asked;

    // What the step did, for the run's report.
    struct Counts {
        int64_t moved = 0;
        int64_t setAside = 0;
        int64_t removed = 0;
        int64_t missing = 0;       // files found missing where a move or removal expected them
        int64_t alreadyThere = 0;  // assets the plan found settled
    };

    MoveStep(DriveWriter& drive, CatalogStoring& store, Catalog& catalog, StopAsked stopAsked);

    // Every move and mark of the plan, then the settled and the departed assets. False when
    // a stop was asked before an action: `stop()` holds it, later actions are not applied
    // and what was done stays saved. Throws the failures that end the run (a drive that
    // left or is full, a foreign error, a store that cannot save).
    bool apply(const Plan& plan, const AssetsById& assetsById);

    // Moves a file to `to`, or to its first free numbered path (2 to 999) when `to` is
    // taken; the path used. Throws DriveError exists when every one is taken, and any
    // other failure at once.
    std::string moveNumbered(const std::string& from, const std::string& to);

    // One move of a file of an asset; whether the asset's catalog entry changed. Throws the
    // failures that must end the run; exists, readBack and other only skip the move.
    // `counted`: whether a move made counts in `moved`; not for a file the run itself put on
    // the drive, which it counts as copied.
    bool applyMove(const std::string& asset, const std::string& from, const std::string& to, bool counted = true);

    // Saves the asset's entry when the catalog has one.
    void saveEntry(const std::string& asset);

    // Planned destination -> the numbered path a move had to take instead.
    const std::map<std::string, std::string>& destinationChanges() const { return destinationChanges_; }
    // The "Originals and extras" folders out of which a file was moved.
    const std::set<std::string>& vacatedExtras() const { return vacatedExtras_; }
    // What was done so far, also when a call threw.
    const Counts& counts() const { return counts_; }
    // The stop that ended `apply`, if one did.
    const std::optional<StopReason>& stop() const { return stopCheck_.reason(); }

private:
    bool findMovedFile(const std::string& asset, const std::string& from, const std::string& to, bool counted);

    DriveWriter& drive_;
    CatalogStoring& store_;
    Catalog& catalog_;
    StopCheck stopCheck_;
    Counts counts_;
    std::map<std::string, std::string> destinationChanges_;
    std::set<std::string> vacatedExtras_;
};

}  // namespace orrery
