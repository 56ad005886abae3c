#pragma once
// The model fixture with real folders for its destinations: a volume folder in the
// temporary home whose backup folders the tests fill, the model's own file work through a
// fault-injecting seam, and the drive's mount point as the test says.
#include "Orrery/tests/ModelFixture.h"

#include "testing/FaultyCalls.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orrery::test {

class DriveFixture : public ModelFixture {
protected:
    using Path = std::filesystem::path;

    // A model over the fixture's services with this fixture's seams.
    std::unique_ptr<BackupModel> makeModel();

    // A new backup folder on the volume, holding these files (paths relative to it).
    Path folder(const std::string& name, const std::vector<std::string>& files = {});
    // Writes the folder's "Backup info/backup.json" for backup `id`.
    static void writeInfo(const Path& folder, const std::string& id, LayoutKind layout = LayoutKind::byDate);
    // A catalog database at `file` with one entry per path, its layout set.
    static void writeCatalog(const Path& file, const std::vector<std::string>& paths,
                             LayoutKind layout = LayoutKind::byDate);
    // The catalog's snapshot as the run leaves it on the drive: "Backup info/catalog.sqlite".
    void writeDriveCatalog(const Path& folder, const std::vector<std::string>& paths);
    Path stateFolder() const { return context->folders().app; }

    TempDir volume;
    std::shared_ptr<FaultyCalls> faulty = std::make_shared<FaultyCalls>();
    // What the mount point of every folder is; none unless a test sets it.
    std::optional<Path>& mountPoint = disks->mount;
    // The folder of the photo library; none unless a test sets it.
    std::optional<Path> library;
};

}  // namespace orrery::test
