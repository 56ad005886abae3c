// orrery-backup-child: one real photos run over a library folder into a backup folder, for
// the crash and fault tests, which run it as a child process. Not installed.
//
//   orrery-backup-child --library DIR --backup DIR --catalog FILE [options]
//     --kill CALL:N[:TEXT]     end this process with SIGKILL just before the n-th system
//                              call of the drive writer of kind CALL whose path holds TEXT
//                              (kinds as FaultyCalls names them: syncfs, renameExclusiveAt, ...)
//     --kill-after CALL:N[:TEXT]
//                              end it with SIGKILL once that call returned: just before the
//                              drive writer's next system call of any kind
//     --stop-at CALL:N[:TEXT]  stop this process (SIGSTOP) there instead, for the test to
//                              act on the drive before it lets the run go on
//     --fault CALL:N:ERR[:TIMES[:TEXT]]
//                              fail the n-th such call (and TIMES-1 more; 0: every later
//                              one) with ERR (ENOSPC, EIO, ENODEV, ... or a number)
//     --gone-from N            every call of any kind from the n-th on fails with ENODEV
//     --catalog-read-fault N   every read of the catalog database from the n-th on (counted
//                              from the run's start) fails with an I/O error
//     --batch-files N          commit batches of at most N jobs
//
// Prints one JSON object on standard output: the run's stop reason (null when none), its
// counts and conflicts, and "calls", the drive calls made. Exits 0 when the run returned,
// 2 on bad arguments, 3 when the run could not be set up.
#include "LarkspurKit/HeapPages.h"
#include "LarkspurKit/Json.h"
#include "OrreryCore/BackupDriver.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/EjectApproval.h"
#include "drive-and-files/FaultyCalls.h"
#include "drive-and-files/FileDriveWriter.h"
#include "photos-source/LivePhotoSource.h"
#include "platform/photos/LibraryFolder.h"
#include "platform/volumes/UnmountWarnings.h"
#include "reliability/RunCounts.h"
#include "reliability/SqliteReadFaults.h"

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

struct Usage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        out.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) return out;
        start = colon + 1;
    }
}

int64_t number(const std::string& text) {
    try {
        size_t used = 0;
        const int64_t value = std::stoll(text, &used);
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    throw Usage("not a number: " + text);
}

Call callNamed(const std::string& name) {
    if (const auto call = orrery::callNamed(name)) return *call;
    throw Usage("no such call: " + name);
}

int errorNamed(const std::string& name) {
    static const std::pair<const char*, int> known[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT},
                                                        {"ENODEV", ENODEV}, {"ENXIO", ENXIO},   {"ESTALE", ESTALE},
                                                        {"EACCES", EACCES}, {"EROFS", EROFS}};
    for (const auto& [text, value] : known)
        if (name == text) return value;
    return static_cast<int>(number(name));
}

// A call to wait for: the n-th of its kind whose path holds a text.
struct CallMatch {
    Call call;
    int64_t nth;
    std::string text;
};

struct Arguments {
    std::string library, backup, catalog;
    std::optional<CallMatch> kill;
    int killSignal = SIGKILL;
    bool killAfter = false;  // at the call after the matching one
    std::vector<Fault> faults;
    std::optional<int64_t> goneFrom;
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
        else if (flag == "--kill" || flag == "--kill-after" || flag == "--stop-at") {
            const auto parts = split(value);
            if (parts.size() > 3) throw Usage(flag + " CALL:N[:TEXT]");
            args.killSignal = flag == "--stop-at" ? SIGSTOP : SIGKILL;
            args.killAfter = flag == "--kill-after";
            args.kill = CallMatch{callNamed(parts[0]), parts.size() > 1 ? number(parts[1]) : 1, parts.size() > 2 ? parts[2] : ""};
        } else if (flag == "--fault") {
            const auto parts = split(value);
            if (parts.size() < 3 || parts.size() > 5) throw Usage("--fault CALL:N:ERR[:TIMES[:TEXT]]");
            args.faults.push_back(Fault{.call = callNamed(parts[0]),
                                        .error = errorNamed(parts[2]),
                                        .nth = static_cast<int>(number(parts[1])),
                                        .times = parts.size() > 3 ? static_cast<int>(number(parts[3])) : 1,
                                        .path = parts.size() > 4 ? parts[4] : ""});
        } else if (flag == "--gone-from") args.goneFrom = number(value);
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
    std::atomic<int64_t> made{0};
    std::atomic<int64_t> matching{0};
    std::atomic<bool> killNext{false};
    calls->setHook([&, kill = args.kill, signal = args.killSignal, after = args.killAfter,
                    goneFrom = args.goneFrom](Call call, const std::string& path) {
        const int64_t index = ++made;
        if (killNext) ::raise(signal);
        if (kill && call == kill->call && path.find(kill->text) != std::string::npos && ++matching == kill->nth) {
            if (after) killNext = true;
            else ::raise(signal);
        }
        return goneFrom && index >= *goneFrom ? ENODEV : 0;
    });
    for (const Fault& fault : args.faults) calls->add(fault);

    EjectApproval approval(std::make_unique<platform::RecordingUnmountWarnings>());
    std::shared_ptr<FileDriveWriter> writer;
    try {
        writer = FileDriveWriter::open(args.backup, {.calls = calls, .approval = &approval});
    } catch (const std::exception& e) {
        std::cout << larkspur::Json{{"setup", e.what()}}.dump() << "\n";
        return 3;
    }
    auto store = std::make_shared<DeferredStore>(args.catalog);

    RunSettings settings(Layout{}, Date::fromUnix(static_cast<double>(std::time(nullptr))));
    settings.floor = 0;
    settings.info = BackupInfo::make("reliability", LayoutKind::yearThenAlbum);
    if (args.batchFiles) settings.batchFiles = *args.batchFiles;

    BackupDriver driver({source, writer, store, std::make_shared<Online>()}, settings);
    if (args.catalogReadFault) armSqliteReadFault(*args.catalogReadFault);
    const RunReport report = driver.run();

    larkspur::Json out = runCounts(report);
    out["calls"] = made.load();
    std::cout << out.dump() << "\n";
    return 0;
}

}  // namespace
}  // namespace orrery::reliability

int main(int argc, char** argv) {
    larkspur::restartWithHeapTunables(argv);
    try {
        return orrery::reliability::runChild(orrery::reliability::parse(argc, argv));
    } catch (const orrery::reliability::Usage& e) {
        std::cerr << "orrery-backup-child: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cout << larkspur::Json{{"setup", e.what()}}.dump() << "\n";
        return 3;
    }
}
