#include "OrreryCore/RunClosing.h"

#include "LarkspurKit/Sha256.h"
#include "OrreryCore/BackupFiles.h"
#include "OrreryCore/Layout.h"
#include "OrreryCore/NameRegistry.h"
#include "OrreryCore/PathRules.h"
#include "OrreryCore/PlannerNames.h"
#include "OrreryCore/Relayout.h"
#include "OrreryCore/Words.h"

#include <algorithm>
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
    records_.write(checksumLines(checksumFiles(catalog_)), std::string(checksumsName));
    setChangedDates(inputs.createdDates);
    recordAlbums(inputs.snapshot);
    removeOldDetailsFiles();
    if (inputs.settings.layout.monthLanguage) removeEmptyDateFolders();
    writeManifestAndReadme(inputs.settings.layout.calendar);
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
    for (const auto& [id, entry] : catalog_.entries)
        for (const CatalogFile& file : entry.files) {
            const std::string_view path = file.path;
            const size_t slash = path.rfind('/');
            const std::string_view folder =
                slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
            if (path.starts_with(removedPrefix)) removedMains.insert(Layout::mainFolder(folder));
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

std::vector<const CatalogFile*> RunClosing::checksumFiles(const Catalog& catalog) {
    std::vector<const CatalogFile*> files;
    for (const auto& [id, entry] : catalog.entries)
        for (const CatalogFile& file : entry.files)
            if (!file.alteredTo) files.push_back(&file);
    std::ranges::stable_sort(files, {}, [](const CatalogFile* file) -> const std::string& { return file->path; });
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
    for (const auto& [id, entry] : catalog_.entries) {
        if (!entry.complete || entry.gone) continue;
        auto before = createdDates.find(id);
        if (before == createdDates.end() || before->second == entry.asset.created || !entry.asset.created) continue;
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
    std::map<std::string, std::vector<std::string>> titles;
    for (const AlbumRow& album : snapshot.albums)
        for (const std::string& member : album.members) titles[member].push_back(album.title);
    for (auto& [id, list] : titles) std::ranges::sort(list);

    for (const AssetRow& asset : snapshot.assets) {
        auto it = catalog_.entries.find(asset.id);
        if (it == catalog_.entries.end() || it->second.gone) continue;
        static const std::vector<std::string> none;
        auto found = titles.find(asset.id);
        const std::vector<std::string>& list = found == titles.end() ? none : found->second;
        if (it->second.albums == list) continue;
        it->second.albums = list;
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

void RunClosing::writeManifestAndReadme(const Calendar& calendar) {
    records_.write(BackupFiles::manifest(catalog_.entries, calendar), std::string(BackupFiles::manifestName));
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
    // The copy is streamed twice, once for its hash and once onto the drive, so that a large
    // catalog is never held whole in memory.
    const RecordWriter::Producer produce = [this](const std::function<void(ByteView)>& piece) {
        store_.streamSnapshot(piece);
    };
    std::string hash;
    try {
        larkspur::Sha256 sha;
        int64_t size = 0;
        produce([&](ByteView piece) {
            sha.update(piece);
            size += static_cast<int64_t>(piece.size());
        });
        if (size == 0) return;
        hash = larkspur::Sha256::hex(sha.finish());
    } catch (...) {
        return;
    }
    records_.write(hash, produce, std::string(BackupFiles::catalog));
    putOwn();
}

}  // namespace orrery
