#include "OrreryCore/catalog/MissingFiles.h"

#include "LarkspurKit/SplitWork.h"
#include "LarkspurKit/IdTable.h"
#include "OrreryCore/model/PathRules.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace orrery::MissingFiles {

namespace {

// Calls `take` with the path of every file the drive should hold: the files not set aside
// of the entries not gone whose asset `takesPart` admits.
template <class TakesPartOf, class Take>
void forEachExpectedOf(const CatalogEntry& entry, const TakesPartOf& takesPart, Take& take) {
    if (entry.gone || !takesPart(entry.asset.id)) return;
    for (const auto& file : entry.files)
        if (!file.gone) take(file.path);
}

template <class TakesPartOf, class Take>
void forEachExpected(const std::map<std::string, CatalogEntry>& entries, const TakesPartOf& takesPart, Take take) {
    for (const auto& [id, entry] : entries) forEachExpectedOf(entry, takesPart, take);
}

auto admitting(const std::optional<std::set<std::string>>& only) {
    return [&only](const std::string& id) { return !only || only->contains(id); };
}

// The expected paths of one folder whose name no name listed there matches by name key,
// added to `missing`.
void missingIn(std::string_view folder, const std::vector<std::string_view>& paths, DriveWriter& drive,
               std::vector<std::string_view>& missing) {
    const auto names = drive.names(std::string(folder));
    // A name spelled exactly as recorded has the recorded name's key: most are found
    // so, and only the rest are compared by key.
    larkspur::IdTable<char> exact(names.size());
    for (const std::string& name : names) exact.insert(name, 1);
    std::optional<std::unordered_set<std::string>> keys;
    for (const std::string_view path : paths) {
        const std::string_view name = PathRules::lastComponent(path);
        if (exact.contains(name)) continue;
        if (!keys) {
            keys.emplace();
            for (const std::string& present : names) keys->insert(foldedName(present));
        }
        if (!keys->contains(foldedName(name))) missing.push_back(path);
    }
}

using Folders = std::vector<std::pair<std::string_view, const std::vector<std::string_view>*>>;

// Below this many folders a second thread costs more than it saves.
constexpr size_t foldersPerThread = 32;

// The folders are listed on a few threads, the calling one among them, each taking the next
// folder in order. The drive's listing is safe to call from several threads at once (see
// DriveReader::names). The outcome is the one-thread outcome: a failing folder stops the
// listing of every later folder, and the failure of the first folder that failed, in folder
// order, is the one thrown; the paths found missing are sorted afterwards in any case.
std::vector<std::string_view> missingInEach(const Folders& folders, DriveWriter& drive) {
    const size_t threads = std::clamp<size_t>(folders.size() / foldersPerThread, 1, larkspur::workThreads());
    std::vector<std::vector<std::string_view>> found(threads);
    if (threads == 1) {
        for (const auto& [folder, paths] : folders) missingIn(folder, *paths, drive, found[0]);
        return std::move(found[0]);
    }

    std::atomic<size_t> next = 0;
    std::atomic<size_t> firstFailed = folders.size();  // the lowest folder that failed so far
    std::vector<std::exception_ptr> failures(folders.size());
    const auto work = [&](std::vector<std::string_view>& missing) {
        for (size_t i = next++; i < folders.size() && i < firstFailed.load(); i = next++) {
            try {
                missingIn(folders[i].first, *folders[i].second, drive, missing);
            } catch (...) {
                failures[i] = std::current_exception();
                size_t seen = firstFailed.load();
                while (i < seen && !firstFailed.compare_exchange_weak(seen, i)) {
                }
            }
        }
    };
    larkspur::runEach(threads, [&](size_t t) { work(found[t]); });
    if (const size_t failed = firstFailed.load(); failed < folders.size()) std::rethrow_exception(failures[failed]);
    size_t total = 0;
    for (const auto& part : found) total += part.size();
    std::vector<std::string_view> missing;
    missing.reserve(total);
    for (const auto& part : found) missing.insert(missing.end(), part.begin(), part.end());
    return missing;
}

// Folder -> the paths expected there, as views into the catalog, in catalog order.
using FolderPaths = std::unordered_map<std::string_view, std::vector<std::string_view>>;

// Entries below which a range is not worth a thread of its own.
constexpr size_t entriesPerRange = 8192;

// Entries, their file lists and their paths lie all over memory: a large catalog's are
// gathered in ranges on a few threads, each into its own table, and the tables joined in
// range order, so that each folder's paths keep catalog order.
FolderPaths gathered(const std::vector<const CatalogEntry*>& entries, const TakesPart& takesPart) {
    std::vector<FolderPaths> parts(larkspur::rangesFor(entries.size(), entriesPerRange));
    larkspur::splitWork(entries.size(), parts.size(), [&](size_t range, size_t begin, size_t end) {
        FolderPaths& here = parts[range];
        auto take = [&](std::string_view path) { here[PathRules::parentFolder(path)].push_back(path); };
        for (size_t i = begin; i < end; ++i) forEachExpectedOf(*entries[i], takesPart, take);
    });
    FolderPaths folders = std::move(parts.front());
    for (size_t range = 1; range < parts.size(); ++range)
        for (const auto& [folder, paths] : parts[range]) {
            std::vector<std::string_view>& into = folders[folder];
            into.insert(into.end(), paths.begin(), paths.end());
        }
    return folders;
}

template <class TakesPartOf>
FolderPaths gathered(const std::map<std::string, CatalogEntry>& entries, const TakesPartOf& takesPart) {
    FolderPaths folders;
    forEachExpected(entries, takesPart, [&](std::string_view path) { folders[PathRules::parentFolder(path)].push_back(path); });
    return folders;
}

std::vector<std::string> missingByFolder(const FolderPaths& folders, DriveWriter& drive) {
    // The folders are gathered in a hashed table and listed in sorted order.
    Folders sorted;
    sorted.reserve(folders.size());
    for (const auto& [folder, paths] : folders) sorted.emplace_back(folder, &paths);
    std::ranges::sort(sorted, {}, &Folders::value_type::first);

    std::vector<std::string_view> found = missingInEach(sorted, drive);
    (void)drive.freeBytes();  // only to learn that the drive is still there
    std::ranges::sort(found);
    return {found.begin(), found.end()};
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
    return missingByFolder(gathered(entries, admitting(only)), drive);
}

std::vector<std::string> byFolder(const std::map<std::string, CatalogEntry>& entries, DriveWriter& drive,
                                  const TakesPart& takesPart) {
    return missingByFolder(gathered(entries, takesPart), drive);
}

std::vector<std::string> byFolder(const std::vector<const CatalogEntry*>& entries, DriveWriter& drive,
                                  const TakesPart& takesPart) {
    return missingByFolder(gathered(entries, takesPart), drive);
}

bool isMoreThanUsual(int64_t missing, int64_t total) {
    return static_cast<double>(total) * 0.1 < static_cast<double>(missing) || missing > 50;
}

bool isHeld(int64_t missing, int64_t total, std::optional<int64_t> approved) {
    return approved ? *approved < missing : isMoreThanUsual(missing, total);
}

}  // namespace orrery::MissingFiles
