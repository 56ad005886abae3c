#pragma once
// The local copies of the backups' catalogs, kept under "catalogs" in the state folder: the
// one found for a folder or a backup, the drive's copy taken back when no local one exists,
// and whether a folder holds files that are no backup's. Every catalog is opened read-only
// here but the one taken back and the one whose own record files are forgotten. A failure
// is written to the journal and leaves what it concerns unknown. Main thread only; the
// drive's copy is read and copied on a worker.
#include "Orrery/model/ModelRecords.h"
#include "Orrery/model/ModelServices.h"
#include "Orrery/runtime/Workers.h"
#include "OrreryCore/catalog/BackupInfo.h"
#include "drive-and-files/SystemCalls.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur {
class UserDefaults;
}

namespace orrery::hub {

class LocalCatalogs {
public:
    using Path = std::filesystem::path;

    struct Needs {
        // The application's state folder.
        Path stateFolder;
        // The file system, the mount points, and the workers the drive's copy is read and
        // copied on.
        ModelServices& services;
        // Where the identifiers of the catalogs taken back are listed ("takenBack").
        larkspur::UserDefaults& defaults;
        // Whose journal a failure goes to.
        std::string bundleId;
        // The drive's catalog of the backup folder `folder` is in place as the local one.
        std::function<void(const Path& folder)> tookBack;
        // No drive's catalog is being taken back any more; what waited for that has run.
        std::function<void()> settled;
    };
    // The largest drive's catalog taken back. A catalog holds about a kilobyte for each
    // photo (13 MB at 20,000 photos, 118 MB at 100,000), so no library of a person comes
    // near 2 GiB; a file larger than that on a drive is no catalog, and copying it could
    // fill the disk of the state folder.
    static constexpr size_t maxCatalogBytes = size_t{2} << 30;

    explicit LocalCatalogs(Needs needs) : needs_(std::move(needs)) {}
    // A copy still on its worker is let go: its end is not waited for.
    ~LocalCatalogs();
    LocalCatalogs(const LocalCatalogs&) = delete;
    LocalCatalogs& operator=(const LocalCatalogs&) = delete;

    // "catalogs/<name>.sqlite" in the state folder, named by the identifier's StateName.
    Path forBackup(const std::string& backupId) const;
    // "catalogs/<hash>.sqlite": the first 16 hexadecimal digits of the SHA-256 of the
    // folder's absolute path, "." and ".." applied and no trailing "/", links not resolved.
    Path forFolder(const Path& folder) const;
    // The folder's backup record `info`, as read from it, and the local catalog found for it
    // (the record's backup's, else the `remembered` backup's, else the folder's). When the
    // local one is missing and the drive holds its copy of the catalog (`driveCatalog`, as
    // read off the main thread), that copy starts being taken back, and `tookBack` tells
    // when it is.
    Facts loadFacts(const Path& folder, std::optional<BackupInfo> info, const std::optional<std::string>& remembered,
                    bool driveCatalog);
    // Starts copying the drive's catalog to the local name of backup `id` on a worker when no
    // local catalog exists for it and none is being taken back; once it is there, marks the
    // identifier under "takenBack" and tells `tookBack`. The drive's copy is read as
    // OutsideFile, within maxCatalogBytes: one that is refused, that cannot be copied or is
    // not a catalog and nothing else leaves no local catalog and a line in the journal.
    void takeCatalogBack(const Path& folder, const std::string& id);
    // Whether a drive's catalog is being taken back.
    bool takingBack() const { return !takingBack_.empty(); }
    // Runs `then` on the main thread once no drive's catalog is being taken back (at once
    // when none is), after `tookBack` and before `settled`.
    void afterTakingBack(std::function<void()> then);
    // The application ends: the copies under way are let go, as the next start takes the
    // drive's catalog back again, and what waits for them is dropped.
    void letGo();
    // Whether a usable folder that holds no backup record holds files that are not a
    // backup's, by its names and the first entries of the local catalog found for the
    // `remembered` backup or the folder: a reading of the drive, to run on a worker, that
    // holds what it reads with.
    std::function<bool()> holdsOtherFiles(const Path& folder, const std::optional<std::string>& remembered) const;
    // The backup `id` has moved to another drive: the record files on it are its own, so the
    // hashes its local catalog remembers of its own record files are forgotten. Nothing
    // without a local catalog.
    void forgetOwnRecords(const std::string& id);

private:
    // What the worker's copy came to.
    struct Taken {
        // The drive copy's SHA-256 once it is the local catalog.
        std::optional<std::string> sha256;
        // What failed, for the log; none also when the drive holds no copy after all.
        std::optional<std::string> failure;
    };
    // The local catalogs that may be the backup `id`'s or the folder's, in the order they
    // are taken.
    std::vector<Path> candidates(const Path& folder, const std::optional<std::string>& id) const;
    // The first of `files` that is there.
    static std::optional<Path> firstHeld(SystemCalls& calls, const std::vector<Path>& files);
    // On the worker: the drive's copy in `folder` copied to `local`, checked and recorded.
    static Taken copyBack(SystemCalls& calls, const Path& folder, const Path& local);
    // On the worker: whether `folder` holds files that are not a backup's, by its names and
    // the first entries of its local `catalog`.
    static bool otherFiles(SystemCalls& calls, Disks& disks, const Path& folder, const std::optional<Path>& catalog,
                           const std::string& bundleId);
    // Back on the main thread.
    void tookBack(const Path& folder, const std::string& id, const Taken& taken);
    // Writes a failure to the journal: what failed and the system's text.
    void logFailure(std::string_view failure) const;
    static void logFailure(const std::string& bundleId, std::string_view failure);

    Needs needs_;
    // The copies on a worker, by backup identifier.
    std::map<std::string, Workers::Handle> takingBack_;
    // What waits for them to end.
    std::vector<std::function<void()>> waiting_;
};

}  // namespace orrery::hub
