/*
 * Makes the models the drive tests run on and the folders, records and catalogs they find. The
 * records and catalogs are written with the application's own types, so a model reads them as it
 * would real ones.
 */
#include "Orrery/tests/DriveFixture.h"

#include "OrreryCore/catalog/BackupFiles.h"
#include "drive-and-files/CatalogStore.h"

namespace orrery::test {

std::unique_ptr<BackupModel> DriveFixture::makeModel() {
    ModelServices all = services();
    // Shared by the models of a test, which lets a test count their calls from outside.
    all.calls = faulty;
    all.library = library;
    return std::make_unique<BackupModel>(context, nullptr, std::move(all));
}

DriveFixture::Path DriveFixture::folder(const std::string& name, const std::vector<std::string>& files) {
    const Path made = volume / name;
    std::filesystem::create_directories(made);
    for (const std::string& file : files) writeFile(made / file, "bytes of " + file);
    return made;
}

void DriveFixture::writeInfo(const Path& folder, const std::string& id, LayoutKind layout) {
    // Encoded by BackupInfo itself, so a change of the record's format reaches the tests too.
    writeFile(folder / std::string(BackupFiles::info), *BackupInfo::make(id, layout).encoded());
}

void DriveFixture::writeCatalog(const Path& file, const std::vector<std::string>& paths, LayoutKind layout) {
    CatalogStore store(file, false);
    store.setLayout(layout);
    for (size_t n = 0; n < paths.size(); ++n) {
        // Identifiers come from the position, so two equal paths still make two entries.
        const std::string id = "asset-" + std::to_string(n);
        store.put(CatalogEntry{
            .asset = AssetRow{.id = id},
            .files = {CatalogFile{.path = paths[n], .role = Role::original(), .size = 1, .sha256 = std::string(64, 'a')}},
        });
    }
}

void DriveFixture::writeDriveCatalog(const Path& folder, const std::vector<std::string>& paths) {
    // The catalog is built in a scratch directory and copied as one snapshot, so the backup folder
    // receives just the finished file.
    TempDir scratch;
    writeCatalog(scratch / "c.sqlite", paths);
    const auto image = CatalogStore(scratch / "c.sqlite", true).snapshot();
    writeFile(folder / std::string(BackupFiles::catalog),
              std::string(reinterpret_cast<const char*>(image.data()), image.size()));
}

}  // namespace orrery::test
