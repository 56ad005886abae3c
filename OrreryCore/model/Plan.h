#pragma once
// The plan of a photos run and the options it is made with: every file to write, rename,
// set aside or move into the Removed folder, the new catalog entries, the album folders
// and the totals the run needs for its room check and its preview. Plain values only.
#include "LarkspurKit/Date.h"
#include "LarkspurKit/JsonFwd.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/PathRules.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orrery {

using larkspur::Date;
using larkspur::Json;

// One place where a file of an asset is to be written.
struct Spot {
    std::string path;  // relative to the backup folder, joined by "/"
    Role role;
    // True when the copy takes the place of the file the catalog records at `path`.
    bool replacing = false;

    friend bool operator==(const Spot&, const Spot&) = default;
};

void to_json(Json& json, const Spot& spot);
void from_json(const Json& json, Spot& spot);

// One step of a plan.
struct Action {
    // Read the resource once and write it to every spot.
    struct Copy {
        std::string asset;
        ResourceRow resource;
        std::vector<Spot> to;
        friend bool operator==(const Copy&, const Copy&) = default;
    };
    // Rename a file already on the drive.
    struct Move {
        std::string asset;
        std::string from;
        std::string to;
        friend bool operator==(const Move&, const Move&) = default;
    };
    // Record that the file no longer stands for the asset; the file stays.
    struct MarkGone {
        std::string asset;
        std::string path;
        friend bool operator==(const MarkGone&, const MarkGone&) = default;
    };
    // Move a file of an asset that left the library into the Removed folder.
    struct MoveToRemoved {
        std::string asset;
        std::string from;
        std::string to;
        friend bool operator==(const MoveToRemoved&, const MoveToRemoved&) = default;
    };
    using Case = std::variant<Copy, Move, MarkGone, MoveToRemoved>;

    Case value;

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C* as() const { return std::get_if<C>(&value); }
    // "copy", "move", "markGone" or "moveToRemoved".
    std::string_view caseName() const;

    friend bool operator==(const Action&, const Action&) = default;
};

// The planner's settings for one plan.
struct PlanOptions {
    Layout layout;
    // Files of assets that left the library move to the Removed folder.
    bool removedFolder = false;
    bool includeHidden = false;
    // When present, only these assets are planned; an empty set plans none.
    std::optional<std::set<std::string>> only;
    Date runDate;  // names the dated folder inside the Removed folder
    // Relative paths of files on the drive the catalog does not know; their names are taken.
    std::set<std::string> takenOnDrive;
    // The longest name, in bytes, the drive takes: every name planned fits it.
    int64_t nameLimit = PathRules::nameBytes;

    friend bool operator==(const PlanOptions&, const PlanOptions&) = default;
};

// What the planner decided for an asset without a catalog entry.
struct NewEntry {
    std::string base;      // the name stem of every file of the asset
    std::string original;  // the library's file name of the asset's main original

    friend bool operator==(const NewEntry&, const NewEntry&) = default;
};

// The result of planning; empty by default.
struct Plan {
    // Every move, markGone and moveToRemoved first, then every copy, each in planned order.
    std::vector<Action> actions;
    std::map<std::string, CatalogAlbum> albums;   // album id -> folder record
    std::map<std::string, NewEntry> newEntries;   // asset id -> new entry
    std::vector<std::string> settled;   // planned assets with nothing to write this run
    std::vector<std::string> departed;  // entries (not yet gone) whose asset left the library
    int64_t copyCount = 0;     // spots of all copies
    int64_t knownBytes = 0;    // size x spots, over copies whose resource has a size
    int64_t unknownSizes = 0;  // spots of copies whose resource has no size
    int64_t extraCopies = 0;   // over copies: max(0, spots not replacing - 1)
    int64_t extraBytes = 0;    // size x the same, over copies with a size

    friend bool operator==(const Plan&, const Plan&) = default;
};

}  // namespace orrery

template <>
struct std::hash<orrery::Spot> {
    size_t operator()(const orrery::Spot& spot) const noexcept;
};
