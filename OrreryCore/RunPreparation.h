#pragma once
// The first stage of a photos run: it reads the library and the catalog, brings the
// catalog up to date with what happened since the last run (a catalog taken back from the
// drive, parts left by an interrupted run, assets whose identifier changed, files that
// vanished from the drive), writes the backup's identity file, plans the run and corrects
// the plan for files and names already on the drive, holds back a suspicious mass of
// removals, checks up front that the drive has room, and carries out the plan's moves and
// marks. It ends the run early without an error by setting `report.stop` (damaged
// catalog, not enough room, a stop asked); a port failure it does not absorb is thrown.
// The backup folder, then the catalog, are taken for the run once the catalog proved
// readable and before the stage changes anything, in the store or on the drive: a run that
// cannot take them (another run holds one) ends with that failure, thrown, having changed
// nothing.
#include "OrreryCore/Catalog.h"
#include "OrreryCore/CatalogStoring.h"
#include "OrreryCore/Drive.h"
#include "OrreryCore/JobCarry.h"
#include "OrreryCore/Library.h"
#include "OrreryCore/MoveStep.h"
#include "OrreryCore/PhotoSource.h"
#include "OrreryCore/Plan.h"
#include "OrreryCore/ResourceDigest.h"
#include "OrreryCore/RunReport.h"
#include "OrreryCore/RunSettings.h"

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
        JobCarry carried;     // what the store held when the run began
        bool adoptOwn = false;  // the catalog had no own map when the run began
        // Asset id -> its creation date as the catalog recorded it when the run began.
        std::map<std::string, std::optional<Date>> createdDates;
        // Asset id -> files of it found missing from the drive in this run (when not held).
        std::map<std::string, int64_t> missingByAsset;
        std::map<std::string, std::string> destinationChanges;  // from the moves
        std::set<std::string> vacatedExtras;                    // from the moves
    };

    // Runs every step up to and including the moves and marks. None when the run ended
    // (report.stop set); the catalog, store and drive keep what was done until then.
    static std::optional<Prepared> run(const Ports& ports, const RunSettings& settings, RunReport& report);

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
