#pragma once
// The catalog: the backup's memory of every file it wrote for every asset, with the
// content's SHA-256 and what became of the file since.
//
// Recorded paths are matched by exact text (NFC, case-sensitive); only the folder tests
// (folder, isInExtras, knownPaths) compare by name key. The updates never fail: an
// update of an asset without an entry, or of a path the entry does not list, changes
// nothing.
#include "LarkspurKit/JsonFwd.h"
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/Plan.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orrery {

using larkspur::Json;

namespace BackupCheck {
struct Report;
}

// One file of an entry on the drive.
struct CatalogFile {
    std::string path;  // relative to the backup folder, joined by "/"
    Role role;
    int64_t size = 0;
    std::string sha256;  // of the content as written and read back, lower-case hex
    // The file no longer stands for its asset ("set aside"); it stays on the drive.
    bool gone = false;
    // Set aside because the asset left the library; returns to service if it comes back.
    bool departed = false;
    // The path the file had before it was moved into the Removed folder.
    std::optional<std::string> removedFrom;
    // The SHA-256 of changed content found at this path, left in place.
    std::optional<std::string> alteredTo;

    // The name of the Removed folder, which every path inside it begins with, plus "/".
    static constexpr std::string_view removedFolder = "Removed from Photos";

    // The photo folder the file belongs to: its parent, or the parent's parent when the
    // parent is an extras folder. Empty for a top-level file.
    std::string folder() const;
    // Whether the parent folder is an extras folder (by name key).
    bool isInExtras() const;
    // Whether the path begins with "Removed from Photos/" (exact text).
    bool isRemoved() const;
    // The path without its last component; empty for a top-level file.
    std::string parent() const;
    // The last component of the path.
    std::string name() const;

    friend bool operator==(const CatalogFile&, const CatalogFile&) = default;
};

void to_json(Json& json, const CatalogFile& file);
void from_json(const Json& json, CatalogFile& file);
void from_json(const larkspur::ReadJson& json, CatalogFile& file);

// The record of one asset.
struct CatalogEntry {
    AssetRow asset;  // as last recorded
    std::string base;  // the name stem every file name of the asset is made from
    std::vector<CatalogFile> files;  // current and set aside, in the order first recorded
    bool complete = false;  // every file the last plan wanted is on the drive
    bool gone = false;      // the asset is no longer in the library
    std::string original;   // the library's file name of the main original when first backed up
    // The titles of the albums the asset was in at the end of the last run, sorted.
    std::optional<std::vector<std::string>> albums;

    // The files not set aside, in list order.
    std::vector<CatalogFile> liveFiles() const;
    // The files that stand for the asset: the live ones, or for a gone entry those not
    // set aside and the departed ones.
    std::vector<CatalogFile> currentFiles() const;
    // The first file whose role is original, set aside or not; none when there is none.
    const CatalogFile* originalFile() const;

    friend bool operator==(const CatalogEntry&, const CatalogEntry&) = default;
};

void to_json(Json& json, const CatalogEntry& entry);
void from_json(const Json& json, CatalogEntry& entry);
void from_json(const larkspur::ReadJson& json, CatalogEntry& entry);

// What a copy produced for one spot: its sealed size and hash, or none when it failed.
using CopyOutcome = std::function<std::optional<Sealed>(const Spot& spot, const ResourceRow& resource)>;

// The whole record of one backup.
struct Catalog {
    LayoutKind layout = LayoutKind::yearThenAlbum;
    std::map<std::string, CatalogEntry> entries;  // asset id -> entry; key == entry.asset.id
    std::map<std::string, CatalogAlbum> albums;   // album id -> folder record
    // Record files the backup wrote: relative path -> SHA-256 of the content last written.
    std::optional<std::map<std::string, std::string>> own;
    // The record last about to be placed at each path, noted before it was placed: relative
    // path -> SHA-256. A process ended between a placing and the saving of `own` leaves the
    // new file on the drive and the old hash in `own`; a file holding the noted hash is the
    // backup's own as much as one holding the hash `own` records. Kept by the store beside
    // the catalog, never in its copy on the drive.
    std::map<std::string, std::string> placing;

    // Stores the plan's album records (replacing known ones, keeping the rest) and makes
    // an entry for every listed asset the plan has a new entry for and the catalog lacks.
    void apply(const Plan& plan, const std::vector<AssetRow>& assets);
    // Moves the entry of a vanished identifier to the same photo's new row, and revives
    // it; nothing when the new identifier already has an entry or the old one has none.
    // True when the entry moved: only then has a store anything to change.
    bool adopt(const std::string& oldId, const AssetRow& row);
    // Records a move; clears removedFrom.
    void moveFile(const std::string& asset, const std::string& from, const std::string& to);
    // Sets a file aside, recording its move into the Removed folder when `movedTo` is given.
    void markGone(const std::string& asset, const std::string& path, bool departed,
                  const std::optional<std::string>& movedTo = std::nullopt);
    // Sets aside a file whose content on the drive changed to `sha256`.
    void markAltered(const std::string& asset, const std::string& path, const std::string& sha256);
    // Records a landed file: replaces the record at the same path in place, else appends.
    void putFile(const std::string& asset, const std::string& path, const Role& role, int64_t size,
                 const std::string& sha256);
    // Revives the entry, then records the row and marks it complete and present. Answers
    // whether that changed the entry (false too when there is no entry).
    bool markComplete(const AssetRow& row);
    // The same for an entry already found (of the row's asset).
    static bool markComplete(CatalogEntry& entry, const AssetRow& row);
    // Whether marking the entry complete with the row would leave it as it is.
    static bool holdsAsIs(const CatalogEntry& entry, const AssetRow& row);
    // Brings a gone entry and the files that stood for it back.
    void revive(const std::string& asset);
    static void revive(CatalogEntry& entry);
    void markEntryGone(const std::string& asset);
    // The whole effect of a run on the catalog: every step succeeds unless `copied`
    // answers none for a spot, which leaves that asset incomplete.
    void applyPlan(const Plan& plan, const std::vector<AssetRow>& assets, const CopyOutcome& copied);

    // Brings the entries in line with what a check found: files the drive lacks leave
    // their entries; a changed file, and every other live file of its entry in the same
    // photo folder, is set aside (the changed one with the hash found). Gone entries and
    // gone files are left alone. Every changed entry becomes incomplete; their
    // identifiers, sorted.
    std::vector<std::string> match(const BackupCheck::Report& report);

    // Folder name key -> name keys of the file names the catalog knows there, set-aside
    // files included.
    static std::map<std::string, std::set<std::string>> knownPaths(
        const std::map<std::string, CatalogEntry>& entries);
    // `own` as read from a record: a DecodingError unless every hash in it is one.
    static std::map<std::string, std::string> checkedOwn(std::map<std::string, std::string> own);

    friend bool operator==(const Catalog&, const Catalog&) = default;
};

void to_json(Json& json, const Catalog& catalog);
void from_json(const Json& json, Catalog& catalog);

}  // namespace orrery
