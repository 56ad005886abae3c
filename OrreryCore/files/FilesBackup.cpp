#include "OrreryCore/files/FilesBackup.h"

#include "OrreryCore/Canonical.h"
#include "OrreryCore/plan/MapWalk.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/files/SourceNames.h"
#include "OrreryCore/plan/TextArena.h"
#include "OrreryCore/plan/TextIndex.h"
#include "OrreryCore/plan/TextSort.h"

#include "LarkspurKit/Unicode.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace orrery::FilesBackup {

namespace {

// A file name split at the dot before its extension; no extension without a dot (or with
// the dot first or last).
struct NameParts {
    std::string base;
    std::optional<std::string> extension;
};

NameParts nameParts(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {.base = std::string(name)};
    return {.base = std::string(name.substr(0, dot)), .extension = std::string(name.substr(dot + 1))};
}

// The name for the n-th file of one name within `limit` bytes, by the rule that fits the
// photos' names to a drive: the name itself for n <= 1, else "<base> (n).<extension>"; a
// name that does not fit loses whole characters from the end of its base, and an extension
// longer than a quarter of the limit, which is no real type, is cut to that first.
std::string numberedName(const NameParts& parts, int64_t n, int64_t limit) {
    std::string kept = PathRules::counter(n);
    if (parts.extension) kept += "." + *parts.extension;
    if (std::cmp_less_equal(parts.base.size() + kept.size(), limit)) return parts.base + kept;
    if (parts.extension && std::cmp_greater(parts.extension->size(), limit / 4)) {
        const std::string extension = PathRules::cutToBytes(*parts.extension, limit / 4);
        kept = PathRules::counter(n) + (extension.empty() ? "" : "." + extension);
    }
    return PathRules::fitBefore(parts.base, kept, limit);
}

// A folder's drive-safe name within `limit` bytes.
std::string folderName(std::string_view name, int64_t limit) {
    return PathRules::fitBefore(PathRules::safeName(SourceNames::shown(name)), "", limit);
}

// Makes new drive paths: each path's drive-safe components below the source's folder,
// numbered until the name key is free, which it then takes. Paths come in sorted order, so
// that files of one folder follow each other and its safe form is made once.
class NewPaths {
public:
    NewPaths(const std::string& source, int64_t nameLimit, TextIndex& taken, TextArena& texts)
        : source_(source), nameLimit_(nameLimit), taken_(taken), texts_(texts) {}

    // The drive path of each path `fresh` names (positions in `forms`, in ascending order
    // of their forms), into `pairs`; spellings of one form share one drive path.
    void make(const std::vector<uint32_t>& fresh, std::span<const std::string_view> forms,
              std::span<DrivePaths::Pair> pairs) {
        // A path's plain candidate does not depend on the names taken before it: it is made
        // a few paths ahead, and its cell among the taken names fetched meanwhile.
        constexpr size_t ahead = 8;
        std::array<Candidate, ahead> ring;
        for (size_t k = 0; k < std::min(ahead, fresh.size()); ++k) prepare(forms[fresh[k]], ring[k]);
        for (size_t k = 0; k < fresh.size(); ++k) {
            const uint32_t i = fresh[k];
            Candidate& candidate = ring[k % ahead];
            pairs[i].drivePath =
                k > 0 && forms[fresh[k - 1]] == forms[i] ? pairs[fresh[k - 1]].drivePath : settle(candidate);
            if (k + ahead < fresh.size()) prepare(forms[fresh[k + ahead]], candidate);
        }
    }

private:
    struct Candidate {
        std::string_view folder;  // "<source>/" and the safe folders, each followed by "/"
        std::string name;         // the safe name
        std::string path;         // folder and name
        std::string key;          // the path's folded form
        uint64_t hash = 0;        // the key's
    };

    void prepare(std::string_view path, Candidate& candidate) {
        // Empty components, trailing ones included, are dropped.
        while (path.ends_with('/')) path.remove_suffix(1);
        const size_t slash = path.rfind('/');
        const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        if (!madeFolder_ || folder != rawFolder_) {
            rawFolder_ = folder;
            safeFolder_ = texts_.keep(safeFolder(folder));
            madeFolder_ = true;
        }
        candidate.folder = safeFolder_;
        const std::string safe =
            PathRules::safeName(SourceNames::shown(path.substr(slash == std::string_view::npos ? 0 : slash + 1)));
        candidate.name = numberedName(nameParts(safe), 1, nameLimit_);
        candidate.path.assign(candidate.folder);
        candidate.path += candidate.name;
        candidate.key = foldedName(candidate.path);
        candidate.hash = TextIndex::hash(candidate.key);
        taken_.prefetch(candidate.hash);
    }

    // The candidate, or the first numbered one whose key is free; its key is then taken.
    std::string_view settle(Candidate& candidate) {
        if (taken_.contains(candidate.key, candidate.hash)) {
            const NameParts parts = nameParts(candidate.name);
            for (int64_t n = 2;; ++n) {
                candidate.path.assign(candidate.folder);
                candidate.path += numberedName(parts, n, nameLimit_);
                candidate.key = foldedName(candidate.path);
                candidate.hash = TextIndex::hash(candidate.key);
                if (!taken_.contains(candidate.key, candidate.hash)) break;
            }
        }
        taken_.add(texts_.keep(candidate.key), candidate.hash);
        return texts_.keep(candidate.path);
    }

    // "<source>/" and the folder's drive-safe components, each followed by "/"; empty
    // components are dropped.
    std::string safeFolder(std::string_view folder) const {
        std::string out = source_ + "/";
        size_t at = 0;
        while (at < folder.size()) {
            const size_t end = std::min(folder.find('/', at), folder.size());
            if (end > at) out += folderName(folder.substr(at, end - at), nameLimit_) + "/";
            at = end + 1;
        }
        return out;
    }

    const std::string& source_;
    const int64_t nameLimit_;
    TextIndex& taken_;
    TextArena& texts_;
    bool madeFolder_ = false;
    std::string_view rawFolder_;
    std::string_view safeFolder_;
};

}  // namespace

namespace {

// The text's composed form: the text itself when it is composed already (as nearly every
// path is: plain ASCII, or NFC), else a composed copy kept in `store`.
std::string_view composedView(const std::string& text, TextArena& store) {
    if (larkspur::Unicode::isAscii(text)) return text;
    const std::string form = canonical(text);
    return form == text ? std::string_view(text) : store.keep(form);
}

using Entries = std::vector<const std::map<std::string, FilesCatalog::Entry>::value_type*>;

// Walks the catalog's entries in order with each one's texts fetched a few steps ahead.
template <class Visit>
void walkEntries(const Entries& entries, Visit visit) {
    walkAhead(
        entries, {.node = 16, .texts = 8},
        [](const auto& entry) { fetchTexts(entry.first, entry.second.sourcePath); },
        [&](const auto& entry, size_t) { visit(entry); });
}

// Gives each given path whose composed form is the source path of a live entry of the
// source that entry's key as its drive path (the first such entry in key order, should
// there be more); the others keep none. `byForm` indexes the given paths' forms, in the
// order of `pairs`.
void keepKnown(const TextIndex& byForm, const std::string& source, const Entries& entries,
               std::span<DrivePaths::Pair> pairs, TextArena& texts) {
    const std::string sourceForm = canonical(source);
    TextArena composed;  // the forms of source paths that are not their own
    TextIndex::Texts liveForms;
    larkspur::LargeVector<const std::string*> liveKeys;
    liveForms.reserve(entries.size());
    liveKeys.reserve(entries.size());
    walkEntries(entries, [&](const auto& item) {
        const auto& [key, entry] = item;
        if (entry.gone || (entry.source != source && canonical(entry.source) != sourceForm)) return;
        liveForms.push_back(composedView(entry.sourcePath, composed));
        liveKeys.push_back(&key);
    });
    const std::vector<uint32_t> found = byForm.find(liveForms);
    for (size_t k = 0; k < found.size(); ++k)
        if (found[k] != TextIndex::none && pairs[found[k]].drivePath.data() == nullptr)
            pairs[found[k]].drivePath = texts.keep(*liveKeys[k]);
    // A name spelled by its bytes that an older listing gave as its repaired, composed text
    // takes the entry recorded under that text, when no given path is spelled so itself:
    // the file keeps its copy rather than being copied again beside it.
    std::unordered_map<std::string, size_t> older;  // what an unplaced spelled path shows
    const std::span<const std::string_view> forms = byForm.texts();
    for (size_t i = 0; i < forms.size(); ++i)
        if (pairs[i].drivePath.data() == nullptr && SourceNames::isEscaped(forms[i]))
            older.try_emplace(SourceNames::shown(forms[i]), i);
    for (size_t k = 0; k < found.size() && !older.empty(); ++k) {
        if (found[k] != TextIndex::none) continue;
        const auto path = older.find(std::string(liveForms[k]));
        if (path == older.end()) continue;
        pairs[path->second].drivePath = texts.keep(*liveKeys[k]);
        older.erase(path);
    }
    // A path spelled like one before it shares that one's drive path, or its lack of one.
    for (const auto& [position, first] : byForm.repeats()) pairs[position].drivePath = pairs[first].drivePath;
}

// Puts each path spelled by its bytes (SourceNames) among the others by what it shows, just
// after a path spelled as that shows: of two names that show alike, the one spelled so
// keeps the plain name and the other is numbered. `sorted` is in ascending order of forms.
void orderByShown(std::vector<uint32_t>& sorted, std::span<const std::string_view> forms) {
    std::vector<uint32_t> plain;
    std::vector<uint32_t> escaped;
    for (const uint32_t i : sorted) (SourceNames::isEscaped(forms[i]) ? escaped : plain).push_back(i);
    if (escaped.empty()) return;
    std::unordered_map<uint32_t, std::string> shown;
    for (const uint32_t i : escaped) shown.emplace(i, SourceNames::shown(forms[i]));
    const auto before = [&](uint32_t a, uint32_t b) {
        const auto key = [&](uint32_t i) {
            const auto found = shown.find(i);
            return found == shown.end() ? std::pair(forms[i], false) : std::pair(std::string_view(found->second), true);
        };
        return key(a) < key(b);
    };
    // Stable: names that show alike stay in the order of their forms.
    std::stable_sort(escaped.begin(), escaped.end(), before);
    std::merge(plain.begin(), plain.end(), escaped.begin(), escaped.end(), sorted.begin(), before);
}

// The folded keys of every key of the catalog, all sources, gone or not.
TextIndex takenNames(const Entries& entries, TextArena& texts) {
    TextIndex::Texts keys;
    keys.reserve(entries.size());
    walkEntries(entries, [&](const auto& entry) { keys.push_back(texts.keep(foldedName(entry.first))); });
    return TextIndex(std::move(keys));
}

// Each given path with its drive path; a path that is its drive path's tail below the
// source's folder, as nearly every one is, shares its text.
void pairUp(const std::vector<std::string>& paths, const std::string& source, std::span<DrivePaths::Pair> pairs,
            TextArena& texts) {
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string_view drive = pairs[i].drivePath;
        const std::string& path = paths[i];
        const bool tail = drive.size() == source.size() + 1 + path.size() && drive.ends_with(path) &&
                          drive.starts_with(source) && drive[source.size()] == '/';
        pairs[i].path = tail ? drive.substr(source.size() + 1) : texts.keep(path);
    }
}

}  // namespace

std::string_view DrivePaths::at(std::string_view path) const {
    const uint32_t found = index_.find(path);
    if (found == TextIndex::none) throw std::out_of_range("no drive path for that path");
    return pairs_[found].drivePath;
}

bool operator==(const DrivePaths& a, const DrivePaths& b) {
    const auto within = [](const DrivePaths& one, const DrivePaths& other) {
        return std::ranges::all_of(one, [&](const DrivePaths::Pair& pair) {
            const uint32_t found = other.index_.find(pair.path);
            return found != TextIndex::none && other.pairs_[found].drivePath == pair.drivePath;
        });
    };
    return within(a, b) && within(b, a);
}

DrivePaths drivePaths(const std::vector<std::string>& paths, const std::string& source, const FilesCatalog& catalog,
                      int64_t nameLimit) {
    DrivePaths out;
    TextArena& texts = out.texts_;
    TextIndex::Texts composed(paths.size());
    TextIndex::Hashes hashes(paths.size());
    bool allComposed = true;  // every path is spelled as its composed form
    for (size_t i = 0; i < paths.size(); ++i) {
        composed[i] = composedView(paths[i], texts);
        hashes[i] = TextIndex::hash(composed[i]);
        allComposed = allComposed && composed[i].data() == paths[i].data();
    }
    // One index of the forms serves to find the known paths and, when the forms are the
    // paths as given, to look paths up in the result.
    TextIndex byForm(std::move(composed), hashes);
    const std::span<const std::string_view> forms = byForm.texts();

    // A path with a live entry keeps its key; the others, by composed form in ascending
    // order, get new ones. Spellings of one form share one drive path.
    const Entries entries = inKeyOrder(catalog.entries);
    out.pairs_.resize(paths.size());
    keepKnown(byForm, source, entries, out.pairs_, texts);
    std::vector<uint32_t> fresh;
    for (size_t i = 0; i < paths.size(); ++i)
        if (out.pairs_[i].drivePath.data() == nullptr) fresh.push_back(static_cast<uint32_t>(i));
    if (!fresh.empty()) {
        sortByText(fresh, forms);
        orderByShown(fresh, forms);
        TextIndex taken = takenNames(entries, texts);
        taken.reserve(catalog.entries.size() + fresh.size());
        NewPaths(source, nameLimit, taken, texts).make(fresh, forms, out.pairs_);
    }
    pairUp(paths, source, out.pairs_, texts);
    if (allComposed) {
        byForm.rebase([&](size_t i) { return out.pairs_[i].path; });
        out.index_ = std::move(byForm);
    } else {
        TextIndex::Texts given(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) given[i] = out.pairs_[i].path;
        out.index_ = TextIndex(std::move(given));
    }
    return out;
}

std::map<std::string, std::vector<SourceFile>> filesByItem(const std::vector<SourceFile>& files) {
    std::map<std::string, std::vector<SourceFile>> out;
    for (const SourceFile& file : files) out[canonical(file.item)].push_back(file);
    return out;
}

int64_t evictLeftovers(FileSource& source, PulledLedger& ledger) {
    const std::string& name = source.name();
    std::vector<std::string> owed;
    for (const auto& [kept, paths] : ledger.pulled)
        if (canonicallyEqual(kept, name)) owed = paths;
    int64_t count = 0;
    for (const std::string& path : owed) {
        try {
            source.evict(path);
        } catch (...) {
            // The item stays in the ledger for the next run or launch.
            continue;
        }
        ledger.remove(path, name);
        ++count;
    }
    return count;
}

namespace {

enum class Aside { moved, missing, noName };

// Moves the copy at `key` into the removed folder under the first free name.
Aside moveAside(const std::string& key, DriveWriter& drive) {
    const int64_t limit = drive.nameLimit();
    const std::string removed = "Removed from " + key;
    const size_t slash = removed.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : removed.substr(0, slash + 1);
    const NameParts parts = nameParts(std::string_view(removed).substr(folder.size()));
    for (int64_t n = 1; n <= 1000; ++n) {
        try {
            drive.move(key, folder + numberedName(parts, n, limit));
            return Aside::moved;
        } catch (const DriveError& error) {
            if (error.failure().is<DriveFailure::Missing>()) return Aside::missing;
            if (!error.failure().is<DriveFailure::Exists>()) throw;
        }
    }
    return Aside::noName;
}

}  // namespace

int64_t moveGone(const std::string& source, DriveWriter& drive, FilesCatalog& catalog) {
    const std::string sourceForm = canonical(source);
    std::vector<std::string> gone;
    for (const auto& [key, entry] : catalog.entries)
        if (entry.gone && (entry.source == source || canonical(entry.source) == sourceForm)) gone.push_back(key);
    int64_t moved = 0;
    for (const std::string& key : gone) {
        switch (moveAside(key, drive)) {
            case Aside::moved:
                catalog.entries.erase(key);
                ++moved;
                break;
            case Aside::missing:
                catalog.entries.erase(key);
                break;
            case Aside::noName:
                break;
        }
    }
    return moved;
}

int64_t clearLeftoverParts(DriveWriter& drive) noexcept {
    try {
        drive.lockFolder();
    } catch (...) {
        return 0;
    }
    int64_t cleared = 0;
    try {
        cleared = drive.clearInProgress();
    } catch (...) {
        // Left for the next run.
    }
    drive.unlockFolder();
    return cleared;
}

int64_t adoptPlaced(const std::vector<std::pair<std::string, FilesCatalog::Entry>>& placed, DriveReader& drive,
                    FilesCatalog& catalog) {
    int64_t adopted = 0;
    for (const auto& [drivePath, entry] : placed) {
        const auto kept = catalog.entries.find(drivePath);
        if (kept != catalog.entries.end() && kept->second == entry) continue;
        if (drive.sha256(drivePath, [] { return false; }) != entry.sha256) continue;
        catalog.entries.insert_or_assign(drivePath, entry);
        ++adopted;
    }
    return adopted;
}

}  // namespace orrery::FilesBackup
