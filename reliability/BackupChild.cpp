// orrery-backup-child: one real photos run over a library folder into a backup folder, for
// the crash and fault tests, which run it as a child process. Not installed.
//
//   orrery-backup-child --library DIR --backup DIR --catalog FILE [options]
//     --kill, --kill-after, --stop-at, --fault, --gone-from
//                              the drive calls to kill, stop or fail at (DriveCallOptions.h)
//     --catalog-read-fault N   every read of the catalog database from the n-th on (counted
//                              from the run's start) fails with an I/O error
//     --batch-files N          commit batches of at most N jobs
//
// Prints one JSON object on standard output: the run's stop reason (null when none), its
// counts and conflicts, and "calls", the drive calls made. Exits 0 when the run returned,
// 2 on bad arguments, 3 when the run could not be set up.
#include "LarkspurKit/Json.h"
#include "OrreryCore/run/BackupDriver.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/EjectApproval.h"
#include "drive-and-files/FileDriveWriter.h"
#include "photos-source/LivePhotoSource.h"
#include "platform/photos/LibraryFolder.h"
#include "reliability/DriveCallOptions.h"
#include "reliability/RunCounts.h"
#include "reliability/SqliteReadFaults.h"
#include "testing/FaultyCalls.h"
#include "testing/RecordingUnmountWarnings.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace orrery::reliability {
namespace {

struct Arguments {
    std::string library, backup, catalog;
    DriveCallOptions drive;
    std::optional<int64_t> catalogReadFault;
    std::optional<int64_t> batchFiles;
};

Arguments parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) throw Usage("missing value after " + flag);
        const std::string value = argv[++i];
        if (flag == "--library") args.library = value;
        else if (flag == "--backup") args.backup = value;
        else if (flag == "--catalog") args.catalog = value;
        else if (args.drive.take(flag, value)) continue;
        else if (flag == "--catalog-read-fault") args.catalogReadFault = number(value);
        else if (flag == "--batch-files") args.batchFiles = number(value);
        else throw Usage("unknown argument " + flag);
    }
    if (args.library.empty() || args.backup.empty() || args.catalog.empty())
        throw Usage("--library, --backup and --catalog are required");
    return args;
}

// The store, opened at its first use: a database that cannot even be opened fails the
// run's loading of the catalog, as an unreadable one does.
class DeferredStore final : public CatalogStoring {
public:
    explicit DeferredStore(std::string file) : file_(std::move(file)) {}

    std::optional<Catalog> load() override { return store().load(); }
    void put(const CatalogEntry& entry) override { store().put(entry); }
    void remove(const std::string& assetId) override { store().remove(assetId); }
    void moveEntry(const std::string& oldId, const CatalogEntry& entry) override { store().moveEntry(oldId, entry); }
    void putAlbums(const std::map<std::string, CatalogAlbum>& albums) override { store().putAlbums(albums); }
    void setLayout(LayoutKind layout) override { store().setLayout(layout); }
    void putOwn(const std::map<std::string, std::string>& own) override { store().putOwn(own); }
    void notePlacing(const std::string& path, const std::string& sha256) override { store().notePlacing(path, sha256); }
    void reset() override { store().reset(); }
    std::vector<std::byte> snapshot() override { return store().snapshot(); }
    void streamSnapshot(const std::function<void(ByteView)>& piece) override { store().streamSnapshot(piece); }
    std::optional<JobCarry> carry() override { return store().carry(); }
    void setCarry(const std::optional<JobCarry>& carry) override { store().setCarry(carry); }
    std::vector<std::string> recent() override { return store().recent(); }
    void setRecent(const std::vector<std::string>& assetIds) override { store().setRecent(assetIds); }
    void lock() override { store().lock(); }
    void unlock() noexcept override {
        if (store_) store_->unlock();
    }

private:
    CatalogStore& store() {
        if (!store_) store_ = std::make_unique<CatalogStore>(file_, false);
        return *store_;
    }
    std::string file_;
    std::unique_ptr<CatalogStore> store_;
};

// The network is always there: the library folder's resources are all local.
class Online final : public NetworkWatch {
public:
    bool waitForNetwork(std::chrono::duration<double>, std::stop_token) override { return true; }
};

int runChild(const Arguments& args) {
    installSqliteReadFaults();
    auto library = std::make_shared<platform::photos::LibraryFolder>(args.library);
    auto source = std::make_shared<LivePhotoSource>(library);

    auto calls = std::make_shared<FaultyCalls>();
    const auto made = arm(*calls, args.drive);

    EjectApproval approval(std::make_unique<platform::RecordingUnmountWarnings>());
    // A drive that cannot be opened ends the child as a failed set-up.
    const auto writer = FileDriveWriter::open(args.backup, {.calls = calls, .approval = &approval});
    auto store = std::make_shared<DeferredStore>(args.catalog);

    RunSettings settings(Layout{}, Date::fromUnix(static_cast<double>(std::time(nullptr))));
    settings.floor = 0;
    settings.info = BackupInfo::make("reliability", LayoutKind::yearThenAlbum);
    if (args.batchFiles) settings.batchFiles = *args.batchFiles;

    BackupDriver driver({source, writer, store, std::make_shared<Online>()}, settings);
    if (args.catalogReadFault) armSqliteReadFault(*args.catalogReadFault);
    const RunReport report = driver.run();

    larkspur::Json out = runCounts(report);
    out["calls"] = made->load();
    std::cout << out.dump() << "\n";
    return 0;
}

}  // namespace
}  // namespace orrery::reliability

int main(int argc, char** argv) {
    using namespace orrery::reliability;
    return childMain(argc, argv, "orrery-backup-child", "",
                     [](int count, char** values) { return runChild(parse(count, values)); });
}
