#pragma once
// The local copies of the backups' catalogs, kept under "catalogs" in the state folder: the
// one found for a folder or a backup, the drive's copy taken back when no local one exists,
// and whether a folder holds files that are no backup's. Every catalog is opened read-only
// here but the one taken back. A failure is given to `failed` and leaves what it concerns
// unknown. Main thread only.
#include "Orrery/model/ModelRecords.h"
#include "drive-and-files/SystemCalls.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
        std::shared_ptr<SystemCalls> calls;
        // Where the identifiers of the catalogs taken back are listed ("takenBack").
        larkspur::UserDefaults& defaults;
        // The mount point of the volume holding a folder.
        std::function<std::optional<Path>(const Path& folder)> mountPath;
        std::function<void(std::string_view failure)> failed;
    };
    explicit LocalCatalogs(Needs needs) : needs_(std::move(needs)) {}

    // "catalogs/<name>.sqlite" in the state folder, named by the identifier's StateName.
    Path forBackup(const std::string& backupId) const;
    // "catalogs/<hash>.sqlite": the first 16 hexadecimal digits of the SHA-256 of the
    // folder's absolute path, "." and ".." applied and no trailing "/", links not resolved.
    Path forFolder(const Path& folder) const;
    // The folder's backup record and the local catalog found for it (the record's backup's,
    // else the `remembered` backup's, else the folder's), taking the drive's copy of the
    // catalog back first when the local one is missing.
    Facts loadFacts(const Path& folder, const std::optional<std::string>& remembered);
    // Copies the drive's catalog to the local name of backup `id` when no local catalog
    // exists for it, and marks the identifier under "takenBack".
    void takeBack(const Path& folder, const std::string& id);
    // Whether a usable folder holds files that are not a backup's.
    bool holdsOtherFiles(const Path& folder, const Facts& facts) const;

private:
    Needs needs_;
};

}  // namespace orrery::hub
