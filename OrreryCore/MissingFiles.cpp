#include "OrreryCore/MissingFiles.h"

#include "OrreryCore/IdTable.h"
#include "OrreryCore/PathRules.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace orrery::MissingFiles {

namespace {

// Calls `take` with the path of every file the drive should hold: the files not set aside
// of the entries not gone whose asset `takesPart` admits.
template <class TakesPartOf, class Take>
void forEachExpected(const std::map<std::string, CatalogEntry>& entries, const TakesPartOf& takesPart, Take take) {
    for (const auto& [id, entry] : entries) {
        if (entry.gone || !takesPart(entry.asset.id)) continue;
        for (const auto& file : entry.files)
            if (!file.gone) take(file.path);
    }
}

auto admitting(const std::optional<std::set<std::string>>& only) {
    return [&only](const std::string& id) { return !only || only->contains(id); };
}

std::string_view folderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view nameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The expected paths of one folder whose name no name listed there matches by name key,
// added to `missing`.
void missingIn(std::string_view folder, const std::vector<std::string_view>& paths, DriveWriter& drive,
               std::vector<std::string_view>& missing) {
    const auto names = drive.names(std::string(folder));
    // A name spelled exactly as recorded has the recorded name's key: most are found
    // so, and only the rest are compared by key.
    IdTable<char> exact(names.size());
    for (const std::string& name : names) exact.insert(name, 1);
    std::optional<std::unordered_set<std::string>> keys;
    for (const std::string_view path : paths) {
        const std::string_view name = nameOf(path);
        if (exact.contains(name)) continue;
        if (!keys) {
            keys.emplace();
            for (const std::string& present : names) keys->insert(foldedName(present));
        }
        if (!keys->contains(foldedName(name))) missing.push_back(path);
    }
}

// Below this many entries a second thread costs more than it saves.
constexpr size_t entriesPerThread = 1024;

size_t threadsFor(size_t entries) {
    const size_t cores = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    return std::clamp<size_t>(entries / entriesPerThread, 1, cores);
}

// Runs work(0) .. work(count - 1), each on a thread of its own where one can be had (the
// calling thread takes the rest), and rethrows the failure of the lowest that failed.
template <class Work>
void onThreads(size_t count, const Work& work) {
    std::vector<std::exception_ptr> failures(count);
    const auto guarded = [&](size_t k) {
        try {
            work(k);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    size_t started = 1;
    {
        std::vector<std::jthread> workers;
        for (; started < count; ++started) {
            try {
                workers.emplace_back(guarded, started);
            } catch (const std::system_error&) {
                break;
            }
        }
        guarded(0);
        for (size_t k = started; k < count; ++k) guarded(k);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

struct Expected {
    std::string_view folder;
    std::string_view path;
};

// What one share of the folders gave: the paths missing there, and the failure of its first
// folder, in folder order, that could not be listed (the folders after it not listed).
struct ShareOutcome {
    std::vector<std::string_view> missing;
    std::string_view failedFolder;
    std::exception_ptr failure;
};

// The folders are shared out by a hash of their path, so that each folder's expected paths
// are gathered, and its names listed and matched, by one thread, with no merging between
// threads but of the missing paths, which are sorted at the end in any case. The outcome is
// the one of listing every folder in sorted order on one thread: a folder that cannot be
// listed fails the whole, and the failure thrown is that of the first such folder in sorted
// order. On one thread the folders are listed in that order and the listing stops there.
template <class TakesPartOf>
std::vector<std::string> missingByFolder(const std::map<std::string, CatalogEntry>& entries, DriveWriter& drive,
                                         const TakesPartOf& takesPart) {
    std::vector<const CatalogEntry*> live;
    live.reserve(entries.size());
    for (const auto& [id, entry] : entries)
        if (!entry.gone) live.push_back(&entry);
    const size_t shares = threadsFor(live.size());

    // picked[t][s]: the expected paths, in catalog order, among thread t's slice of the
    // entries whose folder falls to share s.
    std::vector<std::vector<std::vector<Expected>>> picked(shares, std::vector<std::vector<Expected>>(shares));
    onThreads(shares, [&](size_t t) {
        const std::hash<std::string_view> hash;
        for (size_t i = live.size() * t / shares, end = live.size() * (t + 1) / shares; i < end; ++i) {
            const CatalogEntry& entry = *live[i];
            if (!takesPart(entry.asset.id)) continue;
            for (const auto& file : entry.files) {
                if (file.gone) continue;
                const std::string_view folder = folderOf(file.path);
                picked[t][shares == 1 ? 0 : hash(folder) % shares].push_back({folder, file.path});
            }
        }
    });

    std::vector<ShareOutcome> outcomes(shares);
    onThreads(shares, [&](size_t s) {
        std::unordered_map<std::string_view, std::vector<std::string_view>> folders;
        for (size_t t = 0; t < shares; ++t)
            for (const Expected& expected : picked[t][s]) folders[expected.folder].push_back(expected.path);
        std::vector<std::pair<std::string_view, const std::vector<std::string_view>*>> sorted;
        sorted.reserve(folders.size());
        for (const auto& [folder, paths] : folders) sorted.emplace_back(folder, &paths);
        std::ranges::sort(sorted, {}, &decltype(sorted)::value_type::first);
        ShareOutcome& outcome = outcomes[s];
        for (const auto& [folder, paths] : sorted) {
            try {
                missingIn(folder, *paths, drive, outcome.missing);
            } catch (...) {
                outcome.failedFolder = folder;
                outcome.failure = std::current_exception();
                return;
            }
        }
    });

    const ShareOutcome* firstFailed = nullptr;
    size_t total = 0;
    for (const ShareOutcome& outcome : outcomes) {
        total += outcome.missing.size();
        if (outcome.failure && (!firstFailed || outcome.failedFolder < firstFailed->failedFolder)) firstFailed = &outcome;
    }
    if (firstFailed) std::rethrow_exception(firstFailed->failure);
    (void)drive.freeBytes();  // only to learn that the drive is still there

    std::vector<std::string_view> missing;
    missing.reserve(total);
    for (const ShareOutcome& outcome : outcomes) missing.insert(missing.end(), outcome.missing.begin(), outcome.missing.end());
    std::ranges::sort(missing);
    return {missing.begin(), missing.end()};
}

}  // namespace

std::vector<std::string> expectedPaths(const std::map<std::string, CatalogEntry>& entries,
                                       const std::optional<std::set<std::string>>& only) {
    std::vector<std::string> out;
    forEachExpected(entries, admitting(only), [&](const std::string& path) { out.push_back(path); });
    return out;
}

std::vector<std::string> expectedPaths(const std::map<std::string, CatalogEntry>& entries, const TakesPart& takesPart) {
    std::vector<std::string> out;
    forEachExpected(entries, takesPart, [&](const std::string& path) { out.push_back(path); });
    return out;
}

std::vector<std::string> byFolder(const std::map<std::string, CatalogEntry>& entries, DriveWriter& drive,
                                  const std::optional<std::set<std::string>>& only) {
    return missingByFolder(entries, drive, admitting(only));
}

std::vector<std::string> byFolder(const std::map<std::string, CatalogEntry>& entries, DriveWriter& drive,
                                  const TakesPart& takesPart) {
    return missingByFolder(entries, drive, takesPart);
}

bool isMoreThanUsual(int64_t missing, int64_t total) {
    return static_cast<double>(total) * 0.1 < static_cast<double>(missing) || missing > 50;
}

bool isHeld(int64_t missing, int64_t total, std::optional<int64_t> approved) {
    return approved ? *approved < missing : isMoreThanUsual(missing, total);
}

}  // namespace orrery::MissingFiles
