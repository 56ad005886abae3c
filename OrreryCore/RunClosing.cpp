#include "OrreryCore/RunClosing.h"

#include "OrreryCore/BackupFiles.h"
#include "OrreryCore/Layout.h"
#include "OrreryCore/NameRegistry.h"
#include "OrreryCore/PathRules.h"
#include "OrreryCore/PlannerNames.h"
#include "OrreryCore/Relayout.h"
#include "OrreryCore/Words.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace orrery {

namespace {

constexpr std::string_view checksumsName = "Backup info/checksums.sha256";

std::string parentOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string lastComponent(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool allDigits(std::string_view name, size_t count) {
    return name.size() == count && std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; });
}

std::unordered_set<std::string> knownKeys(const Catalog& catalog) {
    std::unordered_set<std::string> keys;
    for (const auto& [id, entry] : catalog.entries)
        for (const CatalogFile& file : entry.files) keys.insert(foldedName(file.path));
    return keys;
}

}  // namespace

RunClosing::RunClosing(DriveWriter& drive, CatalogStoring& store, Catalog& catalog, RunReport& report,
                       MoveStep& moves, RecordWriter& records, MoveStep::StopAsked stopAsked)
    : drive_(drive),
      store_(store),
      catalog_(catalog),
      report_(report),
      moves_(moves),
      records_(records),
      stopAsked_(std::move(stopAsked)) {}

bool RunClosing::stopped() {
    std::optional<StopReason> asked = stopAsked_ ? stopAsked_() : std::nullopt;
    if (!asked) return false;
    report_.stop = std::move(asked);
    return true;
}

void RunClosing::close(const Inputs& inputs) {
    report_.skipped.insert(report_.skipped.end(), inputs.lateSkips.begin(), inputs.lateSkips.end());
    if (report_.stop && report_.stop->is<StopReason::DriveLeft>()) return;

    relayout(inputs);
    removeEmptyExtrasFolders(inputs.vacatedExtras);
    // The files in path order serve both the checksum list and the manifest: no step
    // between the two changes a path or the set of files.
    const std::vector<BackupFiles::FileRow> rows = BackupFiles::fileRows(catalog_.entries);
    records_.write(checksumLines(checksumFiles(rows)), std::string(checksumsName));
    setChangedDates(inputs.createdDates);
    recordAlbums(inputs.snapshot);
    removeOldDetailsFiles();
    if (inputs.settings.layout.monthLanguage) removeEmptyDateFolders();
    writeManifestAndReadme(inputs.settings.layout.calendar, rows);
    writeCatalogCopy();
    if (!report_.stop) {
        try {
            drive_.freeBytes();
        } catch (...) {
            report_.stop = StopReason::driveLeft();
        }
    }
}

// Moves files between each photo folder and its extras folder so that every folder again
// shows the current version under the photo's name. A name the backup does not know that
// stands on the drive where a move would go is claimed and the entry's moves computed
// again, at most three times.
void RunClosing::relayout(const Inputs& inputs) {
    // The order of Relayout::entries, by identifier only: the moves change the entries, so
    // they are looked up afresh, and copying every entry first would cost a whole catalog.
    std::vector<std::string> selected;
    for (const auto& [id, entry] : catalog_.entries) {
        if (inputs.settings.only && (!inputs.settings.only->contains(entry.asset.id) || entry.gone)) continue;
        selected.push_back(entry.asset.id);
    }
    std::ranges::stable_sort(selected);
    std::optional<NameRegistry> registry;
    std::unordered_set<std::string> known;
    for (const std::string& asset : selected) {
        if (inputs.unfinished.contains(asset)) continue;
        if (stopped()) return;
        auto it = catalog_.entries.find(asset);
        if (it == catalog_.entries.end() || !Relayout::mayMove(it->second)) continue;
        // Made at the first entry with a move in view: the entries passed over before it
        // changed nothing, and a backup already in order never pays for a whole registry.
        if (!registry) {
            registry.emplace(BackupPlanner::nameRegistry(catalog_.entries, inputs.takenOnDrive));
            known = knownKeys(catalog_);
        }

        std::vector<Action> accepted;
        for (int computation = 1; computation <= 3; ++computation) {
            NameRegistry::Trial trial(*registry);
            std::vector<Action> moves = Relayout::actions(it->second, *registry);
            std::unordered_set<std::string> sources;
            for (const Action& action : moves)
                if (const auto* move = action.as<Action::Move>()) sources.insert(foldedName(move->from));
            std::vector<std::string> occupied;
            for (const Action& action : moves) {
                const auto* move = action.as<Action::Move>();
                if (!move || !drive_.exists(move->from)) continue;
                const std::string key = foldedName(move->to);
                if (known.contains(key) || sources.contains(key)) continue;
                if (drive_.exists(move->to)) occupied.push_back(move->to);
            }
            if (occupied.empty() || computation == 3) {
                trial.commit();
                accepted = std::move(moves);
                break;
            }
            trial.rollback();
            for (const std::string& path : occupied)
                BackupPlanner::claim(lastComponent(path), parentOf(path), *registry);
        }

        for (const Action& action : accepted) {
            const auto* move = action.as<Action::Move>();
            if (!move) continue;
            if (!moves_.applyMove(move->asset, move->from, move->to)) break;
            store_.put(catalog_.entries.at(move->asset));
        }
    }
}

// Extras folders that moves emptied, and the extras folders of the Removed folder that
// no longer hold a catalogued file.
void RunClosing::removeEmptyExtrasFolders(const std::set<std::string>& vacatedEarlier) {
    const std::string removedPrefix = std::string(CatalogFile::removedFolder) + "/";
    std::set<std::string> removedMains;
    std::set<std::string> mainsWithExtras;
    // A main folder under the Removed folder, and its extras folder, hold only paths under
    // it: the files elsewhere, nearly all of them, say nothing about either set.
    for (const auto& [id, entry] : catalog_.entries)
        for (const CatalogFile& file : entry.files) {
            const std::string_view path = file.path;
            if (!path.starts_with(removedPrefix)) continue;
            const std::string_view folder = path.substr(0, path.rfind('/'));
            removedMains.insert(Layout::mainFolder(folder));
            if (Layout::isExtrasFolder(folder)) mainsWithExtras.insert(Layout::mainFolder(folder));
        }
    std::set<std::string> candidates = vacatedEarlier;
    candidates.insert(moves_.vacatedExtras().begin(), moves_.vacatedExtras().end());
    for (const std::string& main : removedMains)
        if (!mainsWithExtras.contains(main)) candidates.insert(Layout::extrasFolder(main));
    for (const std::string& folder : candidates) {
        try {
            drive_.removeFolderIfEmpty(folder);
        } catch (...) {
            // A folder left behind is harmless; the next run tries again.
        }
    }
}

namespace {

// Ascending by path, files of equal paths in the order given.
void sortByPath(std::vector<const CatalogFile*>& files) {
    std::vector<std::pair<std::string_view, size_t>> keyed;
    keyed.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i) keyed.emplace_back(files[i]->path, i);
    std::ranges::sort(keyed);
    std::vector<const CatalogFile*> sorted;
    sorted.reserve(files.size());
    for (const auto& [path, i] : keyed) sorted.push_back(files[i]);
    files = std::move(sorted);
}

}  // namespace

std::vector<const CatalogFile*> RunClosing::checksumFiles(const Catalog& catalog) {
    std::vector<const CatalogFile*> files;
    for (const auto& [id, entry] : catalog.entries)
        for (const CatalogFile& file : entry.files)
            if (!file.alteredTo) files.push_back(&file);
    sortByPath(files);
    return files;
}

std::vector<const CatalogFile*> RunClosing::checksumFiles(const std::vector<BackupFiles::FileRow>& rows) {
    std::vector<const CatalogFile*> files;
    files.reserve(rows.size());
    for (const auto& [entry, file] : rows)
        if (!file->alteredTo) files.push_back(file);
    // Equal paths have equal composed forms, so the rows keep them in catalog order. When
    // composing changed no path's place, this is already the order by path; otherwise a
    // stable sort by path gives it and keeps equal paths as they are.
    const auto byPath = [](const CatalogFile* file) -> const std::string& { return file->path; };
    if (!std::ranges::is_sorted(files, {}, byPath)) std::ranges::stable_sort(files, {}, byPath);
    return files;
}

std::string RunClosing::checksumLines(const std::vector<const CatalogFile*>& files) {
    // Sized first: the list of a large library runs to tens of megabytes, and growing it by
    // doubling would hold up to twice that at once.
    size_t size = 0;
    for (const CatalogFile* file : files) size += file->sha256.size() + file->path.size() + 4;
    std::string text;
    text.reserve(size);
    for (const CatalogFile* pointer : files) {
        const CatalogFile& file = *pointer;
        const bool escaped = file.path.find_first_of("\\\n") != std::string::npos;
        if (escaped) text += '\\';
        text += file.sha256;
        text += "  ";
        if (!escaped) {
            text += file.path;
        } else {
            for (char c : file.path) {
                if (c == '\\')
                    text += "\\\\";
                else if (c == '\n')
                    text += "\\n";
                else
                    text += c;
            }
        }
        text += '\n';
    }
    return text;
}

void RunClosing::setChangedDates(const std::map<std::string, std::optional<Date>>& createdDates) {
    // Both maps are ordered by identifier: one walk through each finds every pair.
    auto before = createdDates.begin();
    for (const auto& [id, entry] : catalog_.entries) {
        while (before != createdDates.end() && before->first < id) ++before;
        if (!entry.complete || entry.gone) continue;
        if (before == createdDates.end() || before->first != id || before->second == entry.asset.created ||
            !entry.asset.created)
            continue;
        for (const CatalogFile& file : entry.liveFiles()) {
            try {
                drive_.setDate(*entry.asset.created, file.path);
            } catch (...) {
                // A date left as it was is no loss of a photo; the next change sets it again.
            }
        }
    }
}

void RunClosing::recordAlbums(const LibrarySnapshot& snapshot) {
    // Titles by member, pointing into the snapshot: a library holds far more memberships
    // than albums, and copies of every title would cost more than the comparisons.
    std::unordered_map<std::string_view, std::vector<const std::string*>> titles;
    for (const AlbumRow& album : snapshot.albums)
        for (const std::string& member : album.members) titles[member].push_back(&album.title);
    for (auto& [id, list] : titles)
        std::ranges::sort(list, [](const std::string* a, const std::string* b) { return *a < *b; });

    const std::vector<const std::string*> none;
    auto it = catalog_.entries.end();
    for (const AssetRow& asset : snapshot.assets) {
        // Snapshots usually list assets in identifier order, the catalog's own: the entry
        // after the last one found is tried before a search.
        if (it != catalog_.entries.end()) ++it;
        if (it == catalog_.entries.end() || it->first != asset.id) it = catalog_.entries.find(asset.id);
        if (it == catalog_.entries.end() || it->second.gone) continue;
        auto found = titles.find(asset.id);
        const std::vector<const std::string*>& list = found == titles.end() ? none : found->second;
        std::optional<std::vector<std::string>>& albums = it->second.albums;
        if (albums && std::ranges::equal(*albums, list, {}, {}, [](const std::string* t) -> const std::string& {
                return *t;
            }))
            continue;
        std::vector<std::string> sorted;
        sorted.reserve(list.size());
        for (const std::string* title : list) sorted.push_back(*title);
        albums = std::move(sorted);
        try {
            store_.put(it->second);
        } catch (...) {
            // Album membership is a detail of the record; the next run stores it again.
        }
    }
}

void RunClosing::removeOldDetailsFiles() {
    if (!catalog_.own) return;
    std::vector<std::string> paths;
    for (const auto& [path, hash] : *catalog_.own)
        if (BackupFiles::isDetailsFile(lastComponent(path))) paths.push_back(path);
    for (const std::string& path : paths) {
        auto& own = *catalog_.own;
        bool removed = false;
        try {
            removed = drive_.removeDetailsFile(path, own.at(path));
        } catch (const DriveError& error) {
            if (error.failure().is<DriveFailure::Gone>()) throw;
            continue;  // tried again by the next run
        } catch (...) {
            continue;
        }
        if (!removed) {
            try {
                if (drive_.sha256(path, [] { return false; })) report_.keptDetails += 1;
            } catch (...) {
            }
        }
        own.erase(path);
    }
}

// Year and two-digit month folders that an older layout made and that hold nothing now.
void RunClosing::removeEmptyDateFolders() {
    std::unordered_set<std::string> known = knownKeys(catalog_);
    if (catalog_.own)
        for (const auto& [path, hash] : *catalog_.own) known.insert(foldedName(path));
    const std::string extrasKey = foldedName(Layout::extras);

    std::vector<std::string> years;
    for (const std::string& name : drive_.names(""))
        if (allDigits(name, 4)) years.push_back(name);
    std::ranges::sort(years);
    for (const std::string& year : years) {
        std::vector<std::string> months;
        for (const std::string& name : drive_.names(year))
            if (allDigits(name, 2)) months.push_back(name);
        std::ranges::sort(months);
        for (const std::string& month : months) {
            const std::string folder = year + "/" + month;
            const std::string extras = Layout::extrasFolder(folder);
            drive_.removeFolderIfEmpty(extras);
            if (drive_.removeFolderIfEmpty(folder)) continue;
            std::set<std::string> extrasNames;
            try {
                extrasNames = drive_.names(extras);
            } catch (...) {
                report_.keptFolders += 1;
                continue;
            }
            const auto foreign = [&](const std::string& parent, const std::string& name) {
                return !name.starts_with(".") && !known.contains(foldedName(parent + "/" + name));
            };
            bool kept = false;
            for (const std::string& name : drive_.names(folder))
                if (foreign(folder, name) && foldedName(name) != extrasKey) kept = true;
            for (const std::string& name : extrasNames)
                if (foreign(extras, name)) kept = true;
            if (kept) report_.keptFolders += 1;
        }
        drive_.removeFolderIfEmpty(year);
    }
}

void RunClosing::writeManifestAndReadme(const Calendar& calendar, const std::vector<BackupFiles::FileRow>& rows) {
    records_.write(BackupFiles::manifestOfRows(rows, calendar), std::string(BackupFiles::manifestName));
    records_.write(BackupFiles::readme(catalog_.layout, Words::appName()), std::string(BackupFiles::readmeName));
}

void RunClosing::writeCatalogCopy() {
    const auto putOwn = [this] {
        try {
            store_.putOwn(catalog_.own.value_or(std::map<std::string, std::string>{}));
            return true;
        } catch (...) {
            return false;
        }
    };
    putOwn();
    // Streamed, so that a large catalog is never held whole in memory.
    const RecordWriter::Producer produce = [this](const std::function<void(ByteView)>& piece) {
        store_.streamSnapshot(piece);
    };
    if (!records_.write(produce, std::string(BackupFiles::catalog))) return;
    putOwn();
}

}  // namespace orrery
