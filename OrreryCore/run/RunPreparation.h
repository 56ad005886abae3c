#pragma once
// The first stage of a photos run: it reads the library and the catalog, brings the
// catalog up to date with what happened since the last run (a catalog taken back from the
// drive, parts left by an interrupted run, assets whose identifier changed, files that
// vanished from the drive), writes the backup's identity file, plans the run and corrects
// the plan for files and names already on the drive, holds back a suspicious mass of
// removals, checks up front that the drive has room, and carries out the plan's moves and
// marks. It ends the run early without an error with a stop in its outcome (damaged
// catalog, a drive's record another library's backup took over, not enough room, a stop
// asked); a port failure it does not absorb is the
// outcome's error.
// The backup folder, then the catalog, are taken for the run once the catalog proved
// readable and before the stage changes anything, in the store or on the drive: a run that
// cannot take them (another run holds one) ends with that failure as its error, having changed
// nothing.
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/catalog/CatalogStoring.h"
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/model/JobCarry.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/run/MoveStep.h"
#include "OrreryCore/model/PhotoSource.h"
#include "OrreryCore/model/Plan.h"
#include "OrreryCore/model/ResourceDigest.h"
#include "OrreryCore/model/StopReason.h"
#include "OrreryCore/run/RunSettings.h"

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace orrery {

// The planner as the preparation calls it.
using PlanFunction = std::function<Plan(const LibrarySnapshot& snapshot,
                                        const std::map<std::string, std::vector<ResourceRow>>& resources,
                                        const Catalog& catalog, const PlanOptions& options)>;

struct RunPreparation {
    // The ports and services the stage works through.
    struct Ports {
        PhotoSource& source;
        DriveWriter& drive;
        CatalogStoring& store;
        PlanFunction plan;
        DigestOf digest;  // of a library resource, for re-attachment and files found on the drive
        MoveStep::StopAsked stopAsked;
        // Takes the backup folder and the catalog for the run (the driver's hold, which lets
        // them go when the run is over); the drive's lockFolder and the store's lock when
        // empty, left to the caller to let go.
        std::function<void()> takeFolder = {};
    };

    // What the stage hands to the copying and closing stages.
    struct Prepared {
        LibrarySnapshot snapshot;
        AssetsById assetsById;  // into `snapshot`: the first asset of each id
        Catalog catalog;
        Plan plan;
        PlanOptions options;  // as finally planned, with the paths found taken on the drive
        bool adoptOwn = false;  // the catalog had no own map when the run began
        // The store's settled state taken just before the catalog was loaded (RecordMemo).
        std::optional<CatalogStoring::SettledState> storeAtLoad;
        // Asset id -> its creation date as the catalog recorded it when the run began.
        std::map<std::string, std::optional<Date>> createdDates;
        // Asset id -> files of it found missing from the drive in this run (when not held).
        std::map<std::string, int64_t> missingByAsset;
        std::map<std::string, std::string> destinationChanges;  // from the moves
        std::set<std::string> vacatedExtras;                    // from the moves
    };

    // What the stage did: what it hands on when the run goes on, and its part of the run's report.
    struct Outcome {
        std::optional<Prepared> prepared;  // none when the run ended in the stage
        // Why the run ended in the stage without an error (damaged catalog, not enough
        // room, a stop asked, a record the drive did not take).
        std::optional<StopReason> stop;
        JobCarry carried;  // what the store held when the run began
        bool startedFresh = false;
        int64_t leftoverParts = 0;
        std::vector<std::string> conflicts;  // of the identity file
        int64_t adopted = 0;
        int64_t missingHeld = 0;
        int64_t foundOnDrive = 0;
        int64_t heldBack = 0;
        int64_t planned = 0;
        MoveStep::Counts moves;
        // A port failure the stage did not absorb; the counts above hold what was done before.
        std::exception_ptr error;
    };

    // Runs every step up to and including the moves and marks. Never throws. The catalog,
    // store and drive keep what was done until the run ended.
    static Outcome run(const Ports& ports, const RunSettings& settings);

    // Paths the plan would write to (copies not replacing a file, moves' destinations)
    // that the catalog does not know and the drive holds; each folder listed once.
    static std::set<std::string> occupiedTargets(const Plan& plan, const std::map<std::string, CatalogEntry>& entries,
                                                 DriveReader& drive);

    // Whether an asset is new to the backup and may be copied in this run.
    static bool isNewCandidate(const AssetRow& asset, const Catalog& catalog, const RunSettings& settings);
    // The same, told whether the catalog has an entry for the asset.
    static bool isNewCandidate(const AssetRow& asset, bool recorded, const RunSettings& settings);

    // Takes the moves into the Removed folder out of the plan when there are more than
    // usual; how many were held back (0 when the brake did not hold).
    static int64_t brakeRemovals(Plan& plan, const Catalog& catalog);
};

}  // namespace orrery
