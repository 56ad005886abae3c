#include "OrreryCore/run/RunClosing.h"

#include "LarkspurKit/BestEffort.h"
#include "LarkspurKit/IdTable.h"
#include "LarkspurKit/SplitWork.h"
#include "LarkspurKit/WorkAhead.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/catalog/ChecksumList.h"
#include "OrreryCore/model/AppName.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/plan/NameRegistry.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/plan/PlannerNames.h"
#include "OrreryCore/plan/Relayout.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <span>
#include <unordered_set>

namespace orrery {

namespace {

// Entries from which the record texts are built on a thread of their own.
constexpr size_t textsOnThreadFrom = 4096;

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

RunClosing::RunClosing(DriveWriter& drive, CatalogStoring& store, Catalog& catalog, MoveStep& moves,
                       RecordWriter& records, MoveStep::StopAsked stopAsked)
    : drive_(drive),
      store_(store),
      catalog_(catalog),
      moves_(moves),
      records_(records),
      stopCheck_(std::move(stopAsked)) {}

RunClosing::Outcome RunClosing::close(const Inputs& inputs) {
    Outcome outcome{.skipped = inputs.lateSkips};
    stop_ = inputs.stopSoFar;
    try {
        closeSteps(inputs);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.stop = stop_;
    outcome.recordFailure = records_.failure();
    outcome.moves = moves_.counts();
    outcome.keptDetails = keptDetails_;
    outcome.keptFolders = keptFolders_;
    return outcome;
}

void RunClosing::closeSteps(const Inputs& inputs) {
    if (stop_ && stop_->is<StopReason::DriveLeft>()) return;
    // A record the closing before proved unchanged is taken as found without being made,
    // hashed or compared, as long as nothing since, this run's steps below included, leaves
    // room for doubt (RecordMemo).
    memo_.emplace(drive_, store_, catalog_,
                  RecordMemo::settingsOf(inputs.settings, catalog_.layout, appName()),
                  inputs.prepared.storeAtLoad);
    // The records come last, each after a look at its file on the drive: the drive may take
    // those looks while the steps before them run. Their order is the order they are written.
    std::vector<std::string> ahead;
    for (const std::string_view path : {BackupFiles::checksumsName, BackupFiles::manifestName, BackupFiles::catalog})
        if (!memo_->unchanged(std::string(path))) ahead.emplace_back(path);
    if (!ahead.empty()) drive_.hashAhead(ahead);

    relayout(inputs);
    // The checksum list and the manifest are built from the catalog's files once relayout
    // has put them in place, while the steps below call the drive. Those steps change
    // nothing either text reads: they write album titles (which neither holds), the own map
    // of the records, and the drive. Each text is still written where it always was, so
    // the drive sees the same calls in the same order; a text that could not be built
    // fails the stage at that point. The files in path order serve both texts.
    const std::optional<std::string> sameChecksums = memo_->unchanged(std::string(BackupFiles::checksumsName));
    const std::optional<std::string> sameManifest = memo_->unchanged(std::string(BackupFiles::manifestName));
    std::vector<BackupFiles::FileRow> rows;
    const Calendar& calendar = inputs.settings.layout.calendar;
    std::vector<larkspur::WorkAhead<std::string>::Step> steps;
    if (!sameChecksums)
        steps.emplace_back([&] {
            rows = BackupFiles::fileRows(catalog_.entries);
            return BackupFiles::checksumLines(BackupFiles::checksumFiles(rows));
        });
    if (!sameManifest)
        steps.emplace_back([&, rowsMade = !sameChecksums] {
            if (!rowsMade) rows = BackupFiles::fileRows(catalog_.entries);
            return BackupFiles::manifestOfRows(rows, calendar);
        });
    larkspur::WorkAhead<std::string> texts(std::move(steps), catalog_.entries.size() >= textsOnThreadFrom);
    // Which files take a new date and which entries new album titles is found while the
    // checksum list is still being built: nothing before their own steps changes a date,
    // a title or a gone mark. The drive and the store hear of them at those steps, and a
    // failure to find them surfaces there too. The album changes, which only read the
    // entries and the snapshot, are found on a thread of their own meanwhile, while the
    // extras folders and the dates are looked at; they are taken only when the dates were
    // found, as when they were found after them.
    larkspur::WorkAhead<AlbumChanges> albumsAhead({[&] { return albumChanges(inputs.prepared.snapshot); }},
                                                  catalog_.entries.size() >= textsOnThreadFrom);
    removeEmptyExtrasFolders(inputs.prepared.vacatedExtras);
    std::vector<const CatalogEntry*> dated;
    AlbumChanges albums;
    std::exception_ptr datesFailed;
    std::exception_ptr albumsFailed;
    try {
        dated = changedDates(inputs.prepared.createdDates);
    } catch (...) {
        datesFailed = std::current_exception();
    }
    if (!datesFailed) {
        try {
            albumsAhead.use([&](AlbumChanges found) { albums = std::move(found); });
        } catch (...) {
            albumsFailed = std::current_exception();
        }
    }
    if (sameChecksums) {
        records_.keepFound(std::string(BackupFiles::checksumsName), *sameChecksums);
    } else {
        texts.use([&](const std::string& text) { records_.write(text, std::string(BackupFiles::checksumsName)); });
    }
    if (datesFailed) std::rethrow_exception(datesFailed);
    setDates(dated);
    if (albumsFailed) std::rethrow_exception(albumsFailed);
    storeAlbums(std::move(albums));
    removeOldDetailsFiles();
    if (inputs.settings.layout.monthLanguage) removeEmptyDateFolders();
    if (sameManifest) {
        records_.keepFound(std::string(BackupFiles::manifestName), *sameManifest);
    } else {
        texts.use([&](const std::string& text) { records_.write(text, std::string(BackupFiles::manifestName)); });
    }
    const std::string readme(BackupFiles::readmeName);
    if (const std::optional<std::string> same = memo_->unchanged(readme)) {
        records_.keepFound(readme, *same);
    } else {
        records_.write(BackupFiles::readme(catalog_.layout, appName(), inputs.settings.library,
                                          inputs.settings.fileSources),
                       readme);
    }
    handBack(inputs.prepared);
    if (inputs.entriesDone) inputs.entriesDone();
    writeCatalogCopy();
    if (!stop_) {
        try {
            drive_.freeBytes();
        } catch (const DriveError&) {
            stop_ = StopReason::driveLeft();
        }
    }
    memo_->keep(records_);
}

void RunClosing::handBack(const RunPreparation::Prepared& prepared) {
    const std::optional<CatalogStoring::SettledState>& atLoad = prepared.storeAtLoad;
    if (!atLoad) return;
    larkspur::bestEffort([&] {
        // Nothing changed the store since the catalog was taken, so nothing changed the
        // catalog either (RecordMemo holds to the same), but for entries made for new assets
        // that were never stored: it is then another catalog.
        if (catalog_.entries.size() != prepared.createdDates.size() || store_.settledState() != atLoad) return;
        Catalog kept{.layout = catalog_.layout,
                     .entries = std::move(catalog_.entries),
                     .albums = catalog_.albums,
                     .own = catalog_.own};
        catalog_.entries.clear();
        store_.keep(std::move(kept), *atLoad);
    });
}

// Moves files between each photo folder and its extras folder so that every folder again
// shows the current version under the photo's name. Only the files the drive held before
// the run count as moved: an edited photo copied now lands original first and is set right
// here, which the user sees as one copy. A name the backup does not know that
// stands on the drive where a move would go is claimed and the entry's moves computed
// again, at most three times.
void RunClosing::relayout(const Inputs& inputs) {
    const std::vector<CatalogEntry*> selected = Relayout::entries(catalog_.entries, inputs.settings.only);
    // Which entries may move is asked of all of them at once, before any move: a move
    // changes only the files of its own entry, so every other entry's answer still holds
    // when the loop reaches it.
    std::vector<char> mayMove(selected.size());
    larkspur::splitWork(selected.size(), larkspur::rangesFor(selected.size(), 1024), [&](size_t, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) mayMove[i] = Relayout::mayMove(*selected[i]);
    });
    std::optional<NameRegistry> registry;
    std::unordered_set<std::string> known;
    for (size_t i = 0; i < selected.size(); ++i) {
        CatalogEntry& entry = *selected[i];
        if (inputs.unfinished.contains(entry.asset.id)) continue;
        if (stopCheck_.stopped()) {
            stop_ = stopCheck_.reason();
            return;
        }
        if (!mayMove[i]) continue;
        // Made at the first entry with a move in view: the entries passed over before it
        // changed nothing, and a backup already in order never pays for a whole registry.
        if (!registry) {
            registry.emplace(BackupPlanner::nameRegistry(catalog_.entries, inputs.prepared.options.takenOnDrive, drive_.nameLimit()));
            known = knownKeys(catalog_);
        }

        std::vector<Action> accepted;
        for (int computation = 1; computation <= 3; ++computation) {
            NameRegistry::Trial trial(*registry);
            std::vector<Action> moves = Relayout::actions(entry, *registry);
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
                BackupPlanner::claim(PathRules::lastComponent(path), PathRules::parentFolder(path), *registry);
        }

        for (const Action& action : accepted) {
            const auto* move = action.as<Action::Move>();
            if (!move) continue;
            const bool wasThere = !inputs.landedHere || !inputs.landedHere(move->from);
            if (!moves_.applyMove(move->asset, move->from, move->to, wasThere)) break;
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
            const std::string_view folder = PathRules::parentFolder(path);
            removedMains.insert(Layout::mainFolder(folder));
            if (Layout::isExtrasFolder(folder)) mainsWithExtras.insert(Layout::mainFolder(folder));
        }
    std::set<std::string> candidates = vacatedEarlier;
    candidates.insert(moves_.vacatedExtras().begin(), moves_.vacatedExtras().end());
    for (const std::string& main : removedMains)
        if (!mainsWithExtras.contains(main)) candidates.insert(Layout::extrasFolder(main));
    // A folder left behind is harmless; the next run tries again.
    for (const std::string& folder : candidates) larkspur::bestEffort([&] { drive_.removeFolderIfEmpty(folder); });
}

std::vector<const CatalogEntry*> RunClosing::changedDates(
    const std::map<std::string, std::optional<Date>>& createdDates) const {
    // Both maps are ordered by identifier: one walk through each finds every pair.
    std::vector<const CatalogEntry*> changed;
    auto before = createdDates.begin();
    for (const auto& [id, entry] : catalog_.entries) {
        while (before != createdDates.end() && before->first < id) ++before;
        if (!entry.complete || entry.gone) continue;
        if (before == createdDates.end() || before->first != id || before->second == entry.asset.created ||
            !entry.asset.created)
            continue;
        changed.push_back(&entry);
    }
    return changed;
}

void RunClosing::setDates(const std::vector<const CatalogEntry*>& changed) {
    for (const CatalogEntry* entry : changed) {
        // A date left as it was is no loss of a photo; the next change sets it again.
        for (const CatalogFile& file : entry->liveFiles())
            larkspur::bestEffort([&] { drive_.setDate(*entry->asset.created, file.path); });
    }
}

void RunClosing::recordAlbums(const LibrarySnapshot& snapshot) { storeAlbums(albumChanges(snapshot)); }

RunClosing::AlbumChanges RunClosing::albumChanges(const LibrarySnapshot& snapshot) {
    // Snapshot rows by identifier, the first row of each. The snapshot lists assets in the
    // library's order, not the catalog's, so the catalog is walked in its own order and
    // every entry looks its row up with one hash, where a search of the catalog's tree for
    // every row would cost a string comparison and a cache miss at each step down.
    const std::vector<AssetRow>& assets = snapshot.assets;
    larkspur::IdTable<uint32_t> rowOf(assets.size());
    for (size_t i = 0; i < assets.size(); ++i) rowOf.insert(assets[i].id, static_cast<uint32_t>(i));

    // The titles of each row's albums, grouped by row in one array (group r is
    // titles[start[r], start[r + 1])) and sorted within each group. They point into the
    // snapshot: a library holds far more memberships than albums. Members without a row
    // are never looked at.
    std::vector<std::pair<uint32_t, const std::string*>> memberships;
    std::vector<uint32_t> start(assets.size() + 1, 0);
    for (const AlbumRow& album : snapshot.albums)
        for (const std::string& member : album.members)
            if (const uint32_t* row = rowOf.find(member)) {
                memberships.emplace_back(*row, &album.title);
                ++start[*row + 1];
            }
    for (size_t r = 0; r < assets.size(); ++r) start[r + 1] += start[r];
    std::vector<const std::string*> titles(memberships.size());
    {
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        for (const auto& [row, title] : memberships) titles[next[row]++] = title;
    }
    const auto titleOf = [](const std::string* title) -> const std::string& { return *title; };
    for (size_t r = 0; r < assets.size(); ++r)
        if (start[r + 1] - start[r] > 1)
            std::ranges::sort(titles.begin() + start[r], titles.begin() + start[r + 1], {}, titleOf);

    // The entries whose albums change, in the snapshot's order.
    std::vector<std::pair<uint32_t, CatalogEntry*>> changed;
    for (auto& [id, entry] : catalog_.entries) {
        if (entry.gone) continue;
        const uint32_t* row = rowOf.find(id);
        if (!row) continue;
        const std::span<const std::string* const> list(titles.data() + start[*row], titles.data() + start[*row + 1]);
        if (entry.albums && std::ranges::equal(*entry.albums, list, {}, {}, titleOf)) continue;
        changed.emplace_back(*row, &entry);
    }
    std::ranges::sort(changed, {}, &std::pair<uint32_t, CatalogEntry*>::first);
    AlbumChanges changes;
    changes.reserve(changed.size());
    for (const auto& [row, entry] : changed) {
        std::vector<std::string> sorted;
        sorted.reserve(start[row + 1] - start[row]);
        for (uint32_t t = start[row]; t < start[row + 1]; ++t) sorted.push_back(*titles[t]);
        changes.emplace_back(entry, std::move(sorted));
    }
    return changes;
}

void RunClosing::storeAlbums(AlbumChanges changes) {
    std::vector<const CatalogEntry*> changed;
    changed.reserve(changes.size());
    for (auto& [entry, titles] : changes) {
        entry->albums = std::move(titles);
        changed.push_back(entry);
    }
    // In one write: a first backup changes the albums of every entry. Album membership is a
    // detail of the record; after a failure the next run stores it again.
    if (!changed.empty()) larkspur::bestEffort([&] { store_.putBatch(changed, std::nullopt); });
}

void RunClosing::removeOldDetailsFiles() {
    if (!catalog_.own) return;
    std::vector<std::string> paths;
    for (const auto& [path, hash] : *catalog_.own)
        if (BackupFiles::isDetailsFile(PathRules::lastComponent(path))) paths.push_back(path);
    for (const std::string& path : paths) {
        auto& own = *catalog_.own;
        bool removed = false;
        try {
            removed = drive_.removeDetailsFile(path, own.at(path));
        } catch (const DriveError& error) {
            if (error.failure().is<DriveFailure::Gone>()) throw;
            continue;  // tried again by the next run
        }
        if (!removed)
            larkspur::bestEffort([&] {
                if (drive_.sha256(path, [] { return false; })) keptDetails_ += 1;
            });
        own.erase(path);
    }
}

// Year and two-digit month folders that an older layout made and that hold nothing now.
void RunClosing::removeEmptyDateFolders() {
    // The keys of every file the backup knows, made only for a month folder that stays: a
    // backup whose months all carry their names has no such folder, and pays for none.
    std::optional<std::unordered_set<std::string>> known;
    const auto isKnown = [&](const std::string& path) {
        if (!known) {
            known = knownKeys(catalog_);
            if (catalog_.own)
                for (const auto& [own, hash] : *catalog_.own) known->insert(foldedName(own));
        }
        return known->contains(foldedName(path));
    };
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
            } catch (const DriveError&) {
                keptFolders_ += 1;
                continue;
            }
            const auto foreign = [&](const std::string& parent, const std::string& name) {
                return !name.starts_with(".") && !isKnown(parent + "/" + name);
            };
            bool kept = false;
            for (const std::string& name : drive_.names(folder))
                if (foreign(folder, name) && foldedName(name) != extrasKey) kept = true;
            for (const std::string& name : extrasNames)
                if (foreign(extras, name)) kept = true;
            if (kept) keptFolders_ += 1;
        }
        drive_.removeFolderIfEmpty(year);
    }
}

void RunClosing::writeCatalogCopy() {
    const auto putOwn = [this] {
        larkspur::bestEffort([this] { store_.putOwn(catalog_.own.value_or(std::map<std::string, std::string>{})); });
    };
    putOwn();
    const std::string copy(BackupFiles::catalog);
    if (const std::optional<std::string> same = memo_ ? memo_->unchanged(copy) : std::nullopt) {
        records_.keepFound(copy, *same);
        putOwn();
        return;
    }
    // What no take-back could ever read (a link, a pipe) would otherwise keep the catalog's
    // name from every copy, and the drive would hold no catalog a new computer can take back.
    drive_.removeNonFile(copy);
    // Streamed, so that a large catalog is never held whole in memory.
    const RecordWriter::Producer produce = [this](const std::function<void(ByteView)>& piece) {
        store_.streamSnapshot(piece);
    };
    if (!records_.write(produce, copy)) return;
    putOwn();
}

}  // namespace orrery
