#include "Orrery/model/LocalCatalogs.h"

#include "LarkspurKit/Sha256.h"
#include "LarkspurKit/StateFile.h"
#include "Orrery/model/CatalogFailure.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/model/PathPieces.h"
#include "OrreryCore/files/StateName.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/CopyAnew.h"
#include "drive-and-files/VolumeFacts.h"

#include "LarkspurKit/Log.h"
#include "LarkspurKit/UserDefaults.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>

// Finding the local catalog of the destination's backup, and taking the drive's copy back.

namespace orrery {

namespace {

// How many catalog entries are read to tell whether a folder holds this backup.
constexpr int64_t peekedEntries = 20;
// The folder at the top of an ext2/3/4 volume that fsck fills; every such volume has one.
constexpr std::string_view lostAndFound = "lost+found";

bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code failedA;
    std::error_code failedB;
    const auto resolvedA = std::filesystem::weakly_canonical(a, failedA);
    const auto resolvedB = std::filesystem::weakly_canonical(b, failedB);
    return !failedA && !failedB && resolvedA == resolvedB;
}

std::string infoFolder() { return std::string(pathPieces(BackupFiles::catalog).front()); }

// A catalog path that names a place inside the backup folder: relative, no "..".
bool staysInside(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) return false;
    return std::ranges::none_of(pathPieces(path), [](std::string_view piece) { return piece == ".."; });
}

// The drive's copy of a catalog is only taken when it is the catalog and nothing else; when
// it is not, why.
std::optional<std::string> untrustedCatalog(const std::string& file) {
    try {
        CatalogStore store(file, true);
        if (!store.holdsOnlyCatalog()) return "it is not a catalog and nothing else";
        if (!store.load()) return "it holds no catalog";
        return std::nullopt;
    } catch (...) {
        return catalogFailure(file, std::current_exception());
    }
}

// Whether the drive's copy was refused for what it is (a link, a pipe, a device, a file
// larger than any catalog), before or while it was read.
bool refused(int error) {
    return error == ELOOP || error == ENOTDIR || error == EISDIR || error == EINVAL || error == EFBIG;
}

// Records the drive copy's digest in the new local catalog, as a record file the backup
// wrote itself; a failure leaves it unrecorded, and is answered.
std::optional<std::string> recordCopy(const std::filesystem::path& local, const std::string& sha256) {
    try {
        CatalogStore store(local, false);
        const auto catalog = store.load();
        auto own = catalog && catalog->own ? *catalog->own : std::map<std::string, std::string>{};
        own[std::string(BackupFiles::catalog)] = sha256;
        store.putOwn(own);
        return std::nullopt;
    } catch (...) {
        return catalogFailure(local, std::current_exception());
    }
}

}  // namespace

hub::LocalCatalogs::Path hub::LocalCatalogs::forBackup(const std::string& backupId) const {
    return needs_.stateFolder / "catalogs" / (StateName::of(backupId) + ".sqlite");
}

hub::LocalCatalogs::Path hub::LocalCatalogs::forFolder(const Path& folder) const {
    std::error_code failed;
    Path absolute = std::filesystem::absolute(folder, failed);
    if (failed) absolute = folder;
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    const std::string hash = larkspur::Sha256::hexOf(std::string_view(text)).substr(0, 16);
    return needs_.stateFolder / "catalogs" / (hash + ".sqlite");
}

Facts hub::LocalCatalogs::loadFacts(const Path& folder, std::optional<BackupInfo> info,
                                    const std::optional<std::string>& remembered, bool driveCatalog) {
    Facts facts;
    facts.info = std::move(info);
    std::optional<std::string> id;
    if (facts.info) {
        if (driveCatalog) takeCatalogBack(folder, facts.info->id);
        id = facts.info->id;
    } else {
        id = remembered;
    }
    const auto found = firstHeld(*needs_.services.calls, candidates(folder, id));
    if (!found) return facts;
    facts.catalog = *found;
    // What can be read is kept (a layout that reads stays when the carry does not); the
    // first failure is logged.
    try {
        CatalogStore store(*found, true);
        std::exception_ptr failed;
        try {
            facts.layout = store.layout();
        } catch (...) {
            failed = std::current_exception();
        }
        try {
            facts.carry = store.carry();
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
        try {
            facts.catalogEmpty = store.empty();
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
        if (failed) std::rethrow_exception(failed);
    } catch (...) {
        logFailure(catalogFailure(*found, std::current_exception()));
    }
    return facts;
}

hub::LocalCatalogs::~LocalCatalogs() { letGo(); }

void hub::LocalCatalogs::takeCatalogBack(const Path& folder, const std::string& id) {
    SystemCalls& calls = *needs_.services.calls;
    const Path local = forBackup(id);
    if (takingBack_.contains(id) || exists(calls, local) || exists(calls, forFolder(folder))) return;
    // A drive that stalls, or a hostile file in the copy's place, holds up a worker at most.
    takingBack_[id] = needs_.services.workers->start(
        [calls = needs_.services.calls, folder, local](std::stop_token) { return copyBack(*calls, folder, local); },
        [this, folder, id](const Taken& taken) { tookBack(folder, id, taken); });
}

hub::LocalCatalogs::Taken hub::LocalCatalogs::copyBack(SystemCalls& calls, const Path& folder, const Path& local) {
    std::error_code ignored;
    std::filesystem::create_directories(local.parent_path(), ignored);
    const std::string relative(BackupFiles::catalog);
    // Checked as copied, under its temporary name: what is checked is what is kept.
    std::optional<std::string> untrusted;
    const auto sha256 = copyAnew(OutsideFile{.folder = folder.string(), .relative = relative, .limit = maxCatalogBytes},
                                 local.string(), calls, [&untrusted](const std::string& copy) {
                                     untrusted = untrustedCatalog(copy);
                                     return !untrusted;
                                 });
    if (!sha256) {
        const int error = sha256.error();
        // Gone since it was seen: the drive holds no copy to take back.
        if (error == ENOENT) return {};
        const std::string why = untrusted        ? *untrusted
                                : refused(error) ? larkspur::StateFile::describe(error, maxCatalogBytes)
                                                 : "it could not be copied (" + std::generic_category().message(error) + ")";
        return {.failure = "the drive's catalog " + (folder / relative).string() + " was not taken back: " + why};
    }
    return {.sha256 = *sha256, .failure = recordCopy(local, *sha256)};
}

void hub::LocalCatalogs::tookBack(const Path& folder, const std::string& id, const Taken& taken) {
    takingBack_.erase(id);
    if (taken.failure) logFailure(*taken.failure);
    if (taken.sha256) {
        auto& defaults = needs_.defaults;
        auto marked = defaults.texts("takenBack").value_or(std::vector<std::string>{});
        if (std::ranges::find(marked, id) == marked.end()) marked.push_back(id);
        defaults.set("takenBack", marked);
        if (needs_.tookBack) needs_.tookBack(folder);
    }
    if (!takingBack_.empty()) return;
    for (auto& then : std::exchange(waiting_, {})) then();
    if (needs_.settled) needs_.settled();
}

void hub::LocalCatalogs::letGo() {
    for (auto& [id, handle] : std::exchange(takingBack_, {})) handle.cancel();
    waiting_.clear();
}

void hub::LocalCatalogs::afterTakingBack(std::function<void()> then) {
    if (takingBack_.empty()) return then();
    waiting_.push_back(std::move(then));
}

std::vector<hub::LocalCatalogs::Path> hub::LocalCatalogs::candidates(const Path& folder,
                                                                    const std::optional<std::string>& id) const {
    std::vector<Path> candidates;
    // A catalog being taken back is not the backup's yet: its worker may still be writing it.
    if (id && !takingBack_.contains(*id)) candidates.push_back(forBackup(*id));
    candidates.push_back(forFolder(folder));
    return candidates;
}

std::optional<hub::LocalCatalogs::Path> hub::LocalCatalogs::firstHeld(SystemCalls& calls, const std::vector<Path>& files) {
    const auto found = std::ranges::find_if(files, [&](const Path& file) { return exists(calls, file); });
    return found == files.end() ? std::nullopt : std::optional(*found);
}

std::function<bool()> hub::LocalCatalogs::holdsOtherFiles(const Path& folder,
                                                         const std::optional<std::string>& remembered) const {
    return [calls = needs_.services.calls, disks = needs_.services.disks, bundleId = needs_.bundleId, folder,
            files = candidates(folder, remembered)] {
        return otherFiles(*calls, *disks, folder, firstHeld(*calls, files), bundleId);
    };
}

bool hub::LocalCatalogs::otherFiles(SystemCalls& calls, Disks& disks, const Path& folder,
                                    const std::optional<Path>& catalog, const std::string& bundleId) {
    auto names = calls.listNames(folder.string()).value_or(std::vector<std::string>{});
    const auto mount = disks.mountPath(folder);
    const bool atTop = mount && sameFolder(*mount, folder);
    std::erase_if(names, [&](const std::string& name) {
        return name.starts_with('.') || name == infoFolder() || (atTop && name == lostAndFound);
    });
    if (names.empty()) return false;
    if (!catalog) return true;
    try {
        CatalogStore store(*catalog, true);
        for (const std::string& path : store.peek(peekedEntries))
            if (staysInside(path) && exists(calls, folder / path)) return false;
    } catch (...) {
        logFailure(bundleId, catalogFailure(*catalog, std::current_exception()));
    }
    return true;
}

void hub::LocalCatalogs::forgetOwnRecords(const std::string& id) {
    const Path catalog = forBackup(id);
    if (!exists(*needs_.services.calls, catalog)) return;
    try {
        CatalogStore(catalog, false).forgetOwn();
    } catch (const std::exception& error) {
        logFailure("the record files of " + catalog.string() + " could not be forgotten: " + error.what());
    }
}

void hub::LocalCatalogs::logFailure(std::string_view failure) const { logFailure(needs_.bundleId, failure); }

void hub::LocalCatalogs::logFailure(const std::string& bundleId, std::string_view failure) {
    larkspur::Log(bundleId, "model").error(failure);
}

}  // namespace orrery
