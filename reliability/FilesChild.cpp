// orrery-files-child: a files backup of real folders into a backup folder, done the way
// the application does it, for the crash and fault tests, which run it as a child process.
// Not installed; it also backs up a folder by hand:
//
//   orrery-files-child --state DIR --backup DIR --source NAME=FOLDER [--source ...] [options]
//     --state DIR              the state folder: the files catalog and the ledger live in
//                              DIR/files ("<id>.json", "pulled.json")
//     --backup DIR             the backup folder
//     --source NAME=FOLDER     a source (NAME: "iCloud Drive", "Desktop" or "Documents")
//                              over FOLDER; the sources run in the order given
//     --id ID                  the backup's identifier, naming its catalog file ("backup")
//     --cloud FILE             items kept in the cloud, as a JSON file
//                              {"items":[{"source":NAME,"item":PATH,"local":BOOL}, ...]}
//                              (optional "downloadFails", "evictFails"), rewritten as
//                              items come and go
//     --startup-free BYTES     the free space downloads may use (else the first source's)
//     --move-gone              move the copies of deleted files aside instead of backing up
//     --kill-in-download N     end with SIGKILL in the n-th download, once its bytes are here
//     --kill, --kill-after, --stop-at, --fault, --gone-from
//                              the drive calls to kill, stop or fail at (DriveCallOptions.h)
//
// First, as at the application's launch: leftover downloads are handed back. Then the
// files run the application makes, by the engine's files driver: copies that a run placed
// but whose catalog it never saved are taken back, each source runs; after each run that
// listed its source the catalog and the ledger are saved; a source that could not be
// listed is noted as unreadable; no source starts after a run that stopped. Prints one
// JSON object: the runs' summed report, the unreadable sources, the leftovers handed back
// at the start and "calls", the drive calls made. Exits 0 when the runs returned, 2 on bad
// arguments, 3 when the drive could not be opened.
#include "LarkspurKit/AtomicWrite.h"
#include "LarkspurKit/Json.h"
#include "OrreryCore/files/FilesBackup.h"
#include "OrreryCore/files/FilesDriver.h"
#include "drive-and-files/EjectApproval.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/FileSources.h"
#include "drive-and-files/FilesStateStore.h"
#include "drive-and-files/LiveFileSource.h"
#include "reliability/DriveCallOptions.h"
#include "testing/FakeCloud.h"
#include "testing/FaultyCalls.h"
#include "testing/RecordingUnmountWarnings.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace orrery::reliability {
namespace {

using larkspur::Json;

struct SourceArgument {
    std::string name;
    std::string folder;
};

struct Arguments {
    std::string state, backup, id = "backup";
    std::vector<SourceArgument> sources;
    std::optional<std::string> cloud;
    std::optional<int64_t> startupFree;
    bool moveGone = false;
    std::optional<int64_t> killInDownload;
    DriveCallOptions drive;
};

SourceArgument sourceArgument(const std::string& value) {
    const size_t equals = value.find('=');
    if (equals == std::string::npos) throw Usage("--source NAME=FOLDER");
    SourceArgument source{value.substr(0, equals), value.substr(equals + 1)};
    if (std::ranges::find(FileSources::names, source.name) == FileSources::names.end())
        throw Usage("no source is named " + source.name);
    return source;
}

Arguments parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--move-gone") {
            args.moveGone = true;
            continue;
        }
        if (i + 1 >= argc) throw Usage("missing value after " + flag);
        const std::string value = argv[++i];
        if (flag == "--state") args.state = value;
        else if (flag == "--backup") args.backup = value;
        else if (flag == "--source") args.sources.push_back(sourceArgument(value));
        else if (flag == "--id") args.id = value;
        else if (flag == "--cloud") args.cloud = value;
        else if (flag == "--startup-free") args.startupFree = number(value);
        else if (flag == "--kill-in-download") args.killInDownload = number(value);
        else if (args.drive.take(flag, value)) continue;
        else throw Usage("unknown argument " + flag);
    }
    if (args.state.empty() || args.backup.empty() || args.sources.empty())
        throw Usage("--state, --backup and at least one --source are required");
    return args;
}

std::string readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Usage("cannot read " + file);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The cloud items the file describes, each source's kept by a FakeCloud over its folder.
// The file is rewritten whenever an item comes or goes, so that the next process (after
// this one was killed, say) finds the items as they are.
class CloudFile {
public:
    CloudFile(std::string file, const std::vector<SourceArgument>& sources, std::optional<int64_t> killInDownload)
        : file_(std::move(file)), killInDownload_(killInDownload) {
        description_ = Json::parse(readAll(file_), nullptr, false);
        if (!description_.is_object() || !description_["items"].is_array()) throw Usage("not a cloud file: " + file_);
        for (const SourceArgument& source : sources)
            clouds_.emplace(source.name, std::make_shared<test::FakeCloud>(source.folder));
        for (Json& item : description_["items"]) {
            const auto cloud = clouds_.find(item.value("source", ""));
            if (cloud == clouds_.end()) continue;
            const test::FakeCloud::Behaviour behaviour{.downloadFails = item.value("downloadFails", false),
                                                       .evictFails = item.value("evictFails", false)};
            cloud->second->keepAgain(item.at("item").get<std::string>(), behaviour, item.at("local").get<bool>());
        }
    }

    std::shared_ptr<platform::cloud::CloudItems> itemsOf(const std::string& source);

    // Rewrites the file when an item came or went.
    void record() {
        bool changed = false;
        for (Json& item : description_["items"]) {
            const auto cloud = clouds_.find(item.value("source", ""));
            if (cloud == clouds_.end()) continue;
            const bool local = cloud->second->isLocalNow(item.at("item").get<std::string>());
            changed = changed || item["local"] != local;
            item["local"] = local;
        }
        if (changed) larkspur::writeAtomically(file_, description_.dump());
    }

    // Counts a download that starts; kills the process in the chosen one once it is here.
    void started() { ++downloads_; }
    void arrived() {
        record();
        if (killInDownload_ && downloads_ == *killInDownload_) ::raise(SIGKILL);
    }

private:
    std::string file_;
    std::optional<int64_t> killInDownload_;
    Json description_;
    std::map<std::string, std::shared_ptr<test::FakeCloud>> clouds_;
    int64_t downloads_ = 0;
};

// One source's cloud items, each change recorded in the file.
class RecordedCloud final : public platform::cloud::CloudItems {
public:
    RecordedCloud(std::shared_ptr<test::FakeCloud> cloud, CloudFile& file) : cloud_(std::move(cloud)), file_(file) {}

    std::optional<platform::cloud::ItemState> state(const std::string& path) override {
        auto state = cloud_->state(path);
        if (state && state->isCloudItem && state->status == platform::cloud::DownloadStatus::current) file_.arrived();
        return state;
    }
    void startDownload(const std::string& path) override {
        cloud_->startDownload(path);
        file_.started();
    }
    void evict(const std::string& path) override {
        cloud_->evict(path);
        file_.record();
    }

private:
    std::shared_ptr<test::FakeCloud> cloud_;
    CloudFile& file_;
};

std::shared_ptr<platform::cloud::CloudItems> CloudFile::itemsOf(const std::string& source) {
    return std::make_shared<RecordedCloud>(clouds_.at(source), *this);
}

Json printed(const FilesReport& report) {
    Json out = Json::object();
    if (report.stop) out["stop"] = *report.stop;
    else out["stop"] = nullptr;
    out["copied"] = report.copied;
    out["alreadyThere"] = report.alreadyThere;
    out["gone"] = report.gone;
    out["downloaded"] = report.downloaded;
    out["evicted"] = report.evicted;
    out["waiting"] = report.waiting;
    out["skipped"] = report.skipped;
    return out;
}

class FilesChild {
public:
    FilesChild(const Arguments& args, std::shared_ptr<FileDriveWriter> writer)
        : args_(args), writer_(std::move(writer)), store_(std::make_shared<FilesStateStore>(args.state)) {
        if (args.cloud) cloud_.emplace(*args.cloud, args.sources, args.killInDownload);
        for (const SourceArgument& source : args.sources) {
            LiveFileSource::Options options;
            if (cloud_) options.cloud = cloud_->itemsOf(source.name);
            sources_.push_back(std::make_shared<LiveFileSource>(source.name, source.folder, options));
        }
    }

    // What the application does as it starts: hands back leftover downloads. How many.
    int64_t launch() {
        PulledLedger ledger = store_->loadLedger();
        if (ledger.pulled.empty()) return 0;
        int64_t handedBack = 0;
        for (const auto& source : sources_) handedBack += FilesBackup::evictLeftovers(*source, ledger);
        store_->saveLedger(ledger);
        return handedBack;
    }

    Json backUp() {
        FilesDriver driver({.sources = sources_, .drive = writer_, .state = store_},
                           {.backupId = args_.id, .startupFree = [this] { return startupFree(); }, .stop = {}});
        const FilesDriver::Outcome outcome = driver.run();
        Json out = printed(outcome.total);
        out["unreadable"] = outcome.refused;
        return out;
    }

    // The user's request to move the copies of deleted files aside: each source's move,
    // a failure of one not stopping the next, then the catalog saved.
    Json moveGone() {
        FilesCatalog catalog = store_->loadCatalog(args_.id);
        int64_t moved = 0;
        Json failures = Json::array();
        for (const auto& source : sources_) {
            try {
                moved += FilesBackup::moveGone(source->name(), *writer_, catalog);
            } catch (const std::exception& error) {
                failures.push_back(error.what());
            }
        }
        store_->saveCatalog(args_.id, catalog);
        return Json{{"moved", moved}, {"failures", failures}};
    }

private:
    int64_t startupFree() const {
        if (args_.startupFree) return *args_.startupFree;
        std::error_code error;
        const auto space = std::filesystem::space(args_.sources.front().folder, error);
        return error ? 0 : static_cast<int64_t>(space.available);
    }

    const Arguments& args_;
    std::shared_ptr<FileDriveWriter> writer_;
    std::shared_ptr<FilesStateStore> store_;
    std::optional<CloudFile> cloud_;
    std::vector<std::shared_ptr<FileSource>> sources_;
};

int runChild(const Arguments& args) {
    auto calls = std::make_shared<FaultyCalls>();
    const auto made = arm(*calls, args.drive);
    EjectApproval approval(std::make_unique<platform::RecordingUnmountWarnings>());
    // A drive that cannot be opened or taken ends the child as a failed set-up.
    const auto writer = FileDriveWriter::open(args.backup, {.calls = calls, .approval = &approval});
    FilesBackup::clearLeftoverParts(*writer);
    writer->lockFolder();
    FilesChild child(args, writer);
    const int64_t leftovers = child.launch();
    Json out = args.moveGone ? child.moveGone() : child.backUp();
    out["leftovers"] = leftovers;
    out["calls"] = made->load();
    writer->unlockFolder();
    std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    return 0;
}

}  // namespace
}  // namespace orrery::reliability

int main(int argc, char** argv) {
    using namespace orrery::reliability;
    return childMain(argc, argv, "orrery-files-child",
                     "orrery-files-child --state DIR --backup DIR --source NAME=FOLDER [--source ...] [--id ID]"
                     " [--cloud FILE] [--startup-free BYTES] [--move-gone] [--kill-in-download N]"
                     " [--kill|--kill-after|--stop-at CALL:N[:TEXT]] [--fault CALL:N:ERR[:TIMES[:TEXT]]]"
                     " [--gone-from N[:stop]]",
                     [](int count, char** values) { return runChild(parse(count, values)); });
}
