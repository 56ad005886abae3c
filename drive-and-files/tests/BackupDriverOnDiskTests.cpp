// A hand-made plan run by the driver into a real folder through the file writer.
#include "OrreryCore/run/BackupDriver.h"
#include "drive-and-files/tests/WriterFixture.h"
#include "testing/ManualClock.h"
#include "testing/MemoryCatalogStore.h"
#include "testing/RunFixture.h"
#include "testing/ScriptedPhotoSource.h"
#include "testing/SwitchedNetworkWatch.h"
#include "testing/BackupDriverProbe.h"

#include <future>

namespace orrery::test {
namespace {

// A store that notes, at every saved entry, how many full flushes the writer had done.
class FlushWatchingStore : public MemoryCatalogStore {
public:
    explicit FlushWatchingStore(std::shared_ptr<FileDriveWriter> writer) : writer_(std::move(writer)) {}
    void put(const CatalogEntry& entry) override {
        flushesAtPut.push_back(writer_->fullSyncs());
        MemoryCatalogStore::put(entry);
    }
    std::vector<int64_t> flushesAtPut;

private:
    std::shared_ptr<FileDriveWriter> writer_;
};

TEST_F(WriterTest, aHandMadePlanLandsInARealFolderThreeJobsAtATimeInOrderedBatches) {
    writer = openWriter();
    auto source = std::make_shared<ScriptedPhotoSource>();
    auto store = std::make_shared<FlushWatchingStore>(writer);
    auto clock = std::make_shared<ManualClock>();
    RunSettings settings = testSettings();
    settings.batchFiles = 2;
    const auto photos = somePhotos(7);
    for (int i = 0; i < 3; ++i) source->hangRead(photos[i].id, photos[i].filename, ReadAt{.read = 1});

    // A file the user changed where the catalog's old version of P6 was.
    writeFile(dir / "2024/05/IMG_6.JPG", "edited by hand");
    Catalog catalog;
    catalog.entries["P6"] = CatalogEntry{
        .asset = AssetRow{.id = "P6"},
        .base = "IMG_6",
        .files = {CatalogFile{.path = "2024/05/IMG_6.JPG", .role = Role::original(), .size = 3, .sha256 = larkspur::Sha256::hexOf("old")}}};
    auto withReplace = photos;
    withReplace[6].spots = {Spot{.path = "2024/05/IMG_6.JPG", .role = Role::original(), .replacing = true}};

    BackupDriver driver({source, writer, store, std::make_shared<SwitchedNetworkWatch>()}, settings, {}, clock);
    BackupDriverProbe(driver).planWith(planPhotos(*source, withReplace, catalog));
    store->setLayout(catalog.layout);
    store->put(catalog.entries.at("P6"));
    auto running = std::async(std::launch::async, [&] { return driver.run(); });
    ASSERT_TRUE(source->waitUntilHanging(3));
    EXPECT_EQ(source->readsStarted(), 3);
    source->releaseHangingReads();
    const RunReport report = running.get();

    EXPECT_EQ(report.stop, std::nullopt);
    EXPECT_EQ(report.copied, 7);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(file("2024/05/" + photos[i].filename), photos[i].bytes);
    EXPECT_EQ(file("2024/05/IMG_6.JPG"), "edited by hand");
    EXPECT_EQ(file("2024/05/IMG_6 (2).JPG"), photos[6].bytes);
    EXPECT_TRUE(partFiles().empty());
    const auto entries = store->entries();
    for (const auto& photo : photos) EXPECT_TRUE(entries.at(photo.id).complete) << photo.id;
    EXPECT_EQ(entries.at("P6").files[0].alteredTo, larkspur::Sha256::hexOf("edited by hand"));

    // Two full flushes per batch, at least four batches; no entry saved between a batch's two.
    EXPECT_GE(writer->fullSyncs(), 8);
    EXPECT_EQ(writer->fullSyncs() % 2, 0);
    ASSERT_FALSE(store->flushesAtPut.empty());
    for (int64_t flushes : store->flushesAtPut) EXPECT_EQ(flushes % 2, 0) << flushes;
}

}  // namespace
}  // namespace orrery::test
