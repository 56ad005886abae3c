/*
 * Turns the outcome of a run into changes of the catalog's entries and file records, and converts
 * the catalog to and from JSON. applyPlan drives a run's updates: it adds the new entries, replays
 * the plan's actions on the file records, marks the assets whose copies all landed complete, and
 * marks departed entries gone last. An update finds its entry by asset id and then a file by exact
 * path. The gone flag of an entry and the gone and departed flags of its files work together:
 * revive reads them to decide which files return to service. The JSON readers refuse malformed
 * hashes, so a damaged record stops the load.
 */
#include "OrreryCore/catalog/Catalog.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/model/PathRules.h"

#include <algorithm>

namespace orrery {

namespace json = larkspur::json;

namespace {

// The first file of the entry at exactly this path (no folding).
CatalogFile* matching(CatalogEntry& entry, const std::string& path) {
    // The pointer returned points into entry.files, so it holds only until that vector grows or is
    // replaced.
    auto it = std::find_if(entry.files.begin(), entry.files.end(),
                           [&](const CatalogFile& file) { return file.path == path; });
    return it == entry.files.end() ? nullptr : &*it;
}

}  // namespace

// ---- Files ----

std::string CatalogFile::parent() const { return std::string(PathRules::parentFolder(path)); }

std::string CatalogFile::name() const { return std::string(PathRules::lastComponent(path)); }

std::string CatalogFile::folder() const { return Layout::mainFolder(parent()); }

bool CatalogFile::isInExtras() const { return Layout::isExtrasFolder(parent()); }

bool CatalogFile::isRemoved() const {
    // The slash must follow the folder name directly: "Removed from Photos/a.jpg" counts, while
    // "Removed from Photos 2/a.jpg" and the bare folder name do not. The size test comes before
    // the index, which would otherwise read past the end of the view.
    std::string_view p = path;
    return p.starts_with(removedFolder) && p.size() > removedFolder.size() && p[removedFolder.size()] == '/';
}

void to_json(Json& out, const CatalogFile& f) {
    json::put(out, "path", f.path);
    json::put(out, "role", f.role);
    json::put(out, "size", f.size);
    json::put(out, "sha256", f.sha256);
    json::put(out, "gone", f.gone);
    json::put(out, "departed", f.departed);
    json::put(out, "removedFrom", f.removedFrom);
    json::put(out, "alteredTo", f.alteredTo);
}

namespace {

const std::string notAHash = "dataCorrupted: not 64 lower-case hexadecimal digits";

// One body serves both JSON types, so the two from_json overloads accept the same fields and make
// the same checks.
template <larkspur::ReadableJson J>
void readCatalogFile(const J& in, CatalogFile& f) {
    f = CatalogFile{
        .path = json::required<std::string>(in, "path"),
        .role = json::required<Role>(in, "role"),
        .size = json::required<int64_t>(in, "size"),
        .sha256 = json::required<std::string>(in, "sha256"),
        .gone = json::required<bool>(in, "gone"),
        .departed = json::required<bool>(in, "departed"),
        .removedFrom = json::optional<std::string>(in, "removedFrom"),
        .alteredTo = json::optional<std::string>(in, "alteredTo"),
    };
    // A hash that is not one would end up in the checksum list and fail every check of it.
    if (!larkspur::Sha256::isHex(f.sha256)) throw larkspur::DecodingError("sha256: " + notAHash);
    // A file without alteredTo passes; only a value that is present has to be a hash.
    if (f.alteredTo && !larkspur::Sha256::isHex(*f.alteredTo))
        throw larkspur::DecodingError("alteredTo: " + notAHash);
}

}  // namespace

void from_json(const Json& in, CatalogFile& f) { readCatalogFile(in, f); }
void from_json(const larkspur::ReadJson& in, CatalogFile& f) { readCatalogFile(in, f); }

// ---- Entries ----

std::vector<CatalogFile> CatalogEntry::liveFiles() const {
    std::vector<CatalogFile> out;
    for (const auto& file : files)
        if (!file.gone) out.push_back(file);
    return out;
}

std::vector<CatalogFile> CatalogEntry::currentFiles() const {
    // Take a live file A, a departed file B and a file C set aside for another reason. A present
    // entry answers A alone; a gone one answers A and B, and C is left out either way.
    if (!gone) return liveFiles();
    std::vector<CatalogFile> out;
    for (const auto& file : files)
        if (!file.gone || file.departed) out.push_back(file);
    return out;
}

// The pointer refers into this entry's own list and must not outlive a change to it.
const CatalogFile* CatalogEntry::originalFile() const {
    auto it = std::find_if(files.begin(), files.end(), [](const CatalogFile& file) { return file.role.is<Role::Original>(); });
    return it == files.end() ? nullptr : &*it;
}

void to_json(Json& out, const CatalogEntry& e) {
    json::put(out, "asset", e.asset);
    json::put(out, "base", e.base);
    json::put(out, "files", e.files);
    json::put(out, "complete", e.complete);
    json::put(out, "gone", e.gone);
    json::put(out, "original", e.original);
    json::put(out, "albums", e.albums);
}

namespace {

template <larkspur::ReadableJson J>
void readCatalogEntry(const J& in, CatalogEntry& e) {
    e = CatalogEntry{
        .asset = json::required<AssetRow>(in, "asset"),
        .base = json::required<std::string>(in, "base"),
        .files = json::required<std::vector<CatalogFile>>(in, "files"),
        .complete = json::required<bool>(in, "complete"),
        .gone = json::required<bool>(in, "gone"),
        .original = json::required<std::string>(in, "original"),
        .albums = json::optional<std::vector<std::string>>(in, "albums"),
    };
}

}  // namespace

void from_json(const Json& in, CatalogEntry& e) { readCatalogEntry(in, e); }
void from_json(const larkspur::ReadJson& in, CatalogEntry& e) { readCatalogEntry(in, e); }

// ---- The catalog ----

void Catalog::apply(const Plan& plan, const std::vector<AssetRow>& assets) {
    for (const auto& [id, album] : plan.albums) albums.insert_or_assign(id, album);
    for (const auto& row : assets) {
        auto planned = plan.newEntries.find(row.id);
        // An entry the catalog already has is left untouched, with its files and its complete
        // flag, even when the plan offers a new one.
        if (planned == plan.newEntries.end() || entries.contains(row.id)) continue;
        entries.emplace(row.id, CatalogEntry{
                                    .asset = row,
                                    .base = planned->second.base,
                                    .complete = false,
                                    .gone = false,
                                    .original = planned->second.original,
                                });
    }
}

bool Catalog::adopt(const std::string& oldId, const AssetRow& row) {
    // This test has to come before the extraction: with the new identifier taken, emplace would
    // insert nothing and the extracted entry would be lost.
    if (entries.contains(row.id)) return false;
    auto node = entries.extract(oldId);
    if (node.empty()) return false;
    CatalogEntry entry = std::move(node.mapped());
    // Only the two identifiers are taken from the row. Where its other fields differ from those
    // recorded, holdsAsIs answers false and the next markComplete stores the whole row.
    entry.asset.id = row.id;
    entry.asset.cloudId = row.cloudId;
    entries.emplace(row.id, std::move(entry));
    revive(row.id);
    return true;
}

void Catalog::moveFile(const std::string& asset, const std::string& from, const std::string& to) {
    auto it = entries.find(asset);
    if (it == entries.end()) return;
    if (CatalogFile* file = matching(it->second, from)) {
        file->path = to;
        // The gone and departed flags stay as they were; bringing a file back into service is left
        // to revive.
        file->removedFrom.reset();
    }
}

void Catalog::markGone(const std::string& asset, const std::string& path, bool departed,
                       const std::optional<std::string>& movedTo) {
    auto it = entries.find(asset);
    if (it == entries.end()) return;
    CatalogFile* file = matching(it->second, path);
    if (!file) return;
    file->gone = true;
    // The flag is overwritten, not added to: setting a file aside again with false ends its claim
    // to return with the asset.
    file->departed = departed;
    if (movedTo) {
        file->removedFrom = path;
        file->path = *movedTo;
    }
}

void Catalog::markAltered(const std::string& asset, const std::string& path, const std::string& sha256) {
    auto it = entries.find(asset);
    if (it == entries.end()) return;
    if (CatalogFile* file = matching(it->second, path)) {
        file->gone = true;
        // The recorded sha256 keeps the hash of what was backed up. Setting alteredTo also takes
        // the file off the checksum list, since checksumFiles skips such files.
        file->alteredTo = sha256;
    }
}

void Catalog::putFile(const std::string& asset, const std::string& path, const Role& role, int64_t size,
                      const std::string& sha256) {
    auto it = entries.find(asset);
    if (it == entries.end()) return;
    // The fresh record has neither removedFrom nor alteredTo, so replacing an old record at this
    // path also clears its history and puts the file back in service.
    CatalogFile record{.path = path, .role = role, .size = size, .sha256 = sha256, .gone = false, .departed = false};
    if (CatalogFile* file = matching(it->second, path))
        *file = std::move(record);
    else
        it->second.files.push_back(std::move(record));
}

bool Catalog::markComplete(const AssetRow& row) {
    auto it = entries.find(row.id);
    return it != entries.end() && markComplete(it->second, row);
}

bool Catalog::holdsAsIs(const CatalogEntry& entry, const AssetRow& row) {
    // The whole row is compared, so a change in a single field of the asset is enough to make
    // markComplete write.
    return !entry.gone && entry.complete && entry.asset == row;
}

bool Catalog::markComplete(CatalogEntry& entry, const AssetRow& row) {
    if (holdsAsIs(entry, row)) return false;
    // This must run while entry.gone is still set: revive returns at once for a present entry, and
    // the departed files would stay set aside.
    revive(entry);
    entry.asset = row;
    entry.complete = true;
    entry.gone = false;
    return true;
}

void Catalog::revive(const std::string& asset) {
    if (auto it = entries.find(asset); it != entries.end()) revive(it->second);
}

void Catalog::revive(CatalogEntry& entry) {
    if (!entry.gone) return;
    // The paths are collected before any flag changes, because currentFiles reads those same
    // flags. It returns copies, so the records themselves are found again by path.
    std::set<std::string> current;
    for (const auto& file : entry.currentFiles()) current.insert(file.path);
    for (auto& file : entry.files) {
        if (!current.contains(file.path)) continue;
        file.gone = false;
        file.departed = false;
    }
    entry.gone = false;
}

void Catalog::markEntryGone(const std::string& asset) {
    // The file records keep their own flags; currentFiles then treats the live ones as files that
    // return with the asset.
    if (auto it = entries.find(asset); it != entries.end()) it->second.gone = true;
}

void Catalog::applyPlan(const Plan& plan, const std::vector<AssetRow>& assets, const CopyOutcome& copied) {
    // The entries must exist before the actions are replayed, as putFile drops a file whose asset
    // has no entry.
    apply(plan, assets);
    const std::set<std::string> departed(plan.departed.begin(), plan.departed.end());
    std::set<std::string> failed;
    for (const Action& action : plan.actions) {
        if (const auto* gone = action.as<Action::MarkGone>()) {
            // Files of a departing asset are flagged so that revive can bring them back; a file
            // set aside while its asset stays is not.
            markGone(gone->asset, gone->path, departed.contains(gone->asset));
        } else if (const auto* removed = action.as<Action::MoveToRemoved>()) {
            markGone(removed->asset, removed->from, true, removed->to);
        } else if (const auto* move = action.as<Action::Move>()) {
            moveFile(move->asset, move->from, move->to);
        } else if (const auto* copy = action.as<Action::Copy>()) {
            // The spots succeed or fail separately. If the second of three fails, the other two
            // are still recorded, but the asset goes into failed and the loop over the rows below
            // passes it by.
            for (const Spot& spot : copy->to) {
                if (auto sealed = copied(spot, copy->resource))
                    putFile(copy->asset, spot.path, spot.role, sealed->size, sealed->sha256);
                else
                    failed.insert(copy->asset);
            }
        }
    }
    // A returning entry is revived only here, after the actions, so its files are matched under
    // their new paths and those just set aside without departed stay aside.
    for (const auto& row : assets)
        if (!failed.contains(row.id) && entries.contains(row.id)) markComplete(row);
    // This comes last because markComplete clears gone and would undo it for an asset that is also
    // among the rows.
    for (const auto& id : plan.departed) markEntryGone(id);
}

std::map<std::string, std::set<std::string>> Catalog::knownPaths(const std::map<std::string, CatalogEntry>& entries) {
    // Names with equal keys in one folder collapse into a single element, whichever assets they
    // belong to.
    std::map<std::string, std::set<std::string>> known;
    for (const auto& [id, entry] : entries)
        for (const auto& file : entry.files)
            known[foldedName(file.parent())].insert(foldedName(file.name()));
    return known;
}

std::map<std::string, std::string> Catalog::checkedOwn(std::map<std::string, std::string> own) {
    // The first value that is not a hash ends the reading, and the error names its path. An empty
    // map passes.
    for (const auto& [path, sha256] : own)
        if (!larkspur::Sha256::isHex(sha256)) throw larkspur::DecodingError("own: " + path + ": " + notAHash);
    return own;
}

void to_json(Json& out, const Catalog& c) {
    json::put(out, "layout", c.layout);
    json::put(out, "entries", c.entries);
    json::put(out, "albums", c.albums);
    json::put(out, "own", c.own);
}

void from_json(const Json& in, Catalog& c) {
    // The whole catalog is replaced, and placing, which is not read here, ends up empty.
    c = Catalog{
        .layout = json::required<LayoutKind>(in, "layout"),
        .entries = json::required<std::map<std::string, CatalogEntry>>(in, "entries"),
        .albums = json::required<std::map<std::string, CatalogAlbum>>(in, "albums"),
        .own = json::optional<std::map<std::string, std::string>>(in, "own"),
    };
    // An absent map stays absent rather than becoming an empty one.
    if (c.own) c.own = Catalog::checkedOwn(std::move(*c.own));
}

}  // namespace orrery
