#pragma once
// A files backup run end to end: a LiveFileSource over a temporary folder ("Documents")
// with its cloud items kept by a FakeCloud, a FileDriveWriter over another temporary
// folder, both reaching the system through FaultyCalls; the free space, the stop and the
// ledger's saves scripted.
#include "OrreryCore/files/FilesBackup.h"
#include "drive-and-files/EjectApproval.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/tests/SourceFixture.h"
#include "testing/RecordingUnmountWarnings.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orrery::test {

class FilesRunTest : public SourceTest {
public:
    // Plenty of room for any download.
    static constexpr int64_t roomy = int64_t{1} << 50;

    std::filesystem::path drive() const { return dir / "drive"; }

    FileDriveWriter& writer() {
        if (!writer_) {
            std::filesystem::create_directories(drive());
            writer_ = FileDriveWriter::open(drive().string(), {.calls = driveCalls, .approval = &approval});
        }
        return *writer_;
    }

    FilesBackup::SourceRun runSource(std::stop_token stop = {}) {
        return FilesBackup::run(
            source(), writer(), catalog, ledger, [this] { return free; },
            [this] { return stopWhen && stopWhen(++stopAsked); },
            [this](const PulledLedger& saved) { saves.push_back(saved); }, placing, std::move(stop));
    }
    // The report of a run of a source that could be listed.
    FilesReport run(std::stop_token stop = {}) {
        FilesBackup::SourceRun ran = runSource(std::move(stop));
        EXPECT_TRUE(ran.listed);
        return std::move(ran.report);
    }

    // A source file with this content and modification time (whole seconds).
    void file(const std::string& relative, const std::string& bytes, time_t seconds = 1'700'000'000) {
        put(relative, bytes);
        setTime(relative, seconds, 0);
    }

    static larkspur::Date dateOf(time_t seconds) { return larkspur::Date::fromUnix(static_cast<double>(seconds)); }

    // The copy of a source file on the drive.
    std::string copyOf(const std::string& relative) const { return readFile(drive() / ("Documents/" + relative)); }
    bool hasCopy(const std::string& relative) const { return std::filesystem::exists(drive() / ("Documents/" + relative)); }

    const FilesCatalog::Entry& entry(const std::string& relative) const {
        return catalog.entries.at("Documents/" + relative);
    }

    std::vector<std::string> partsLeft() const {
        std::vector<std::string> out;
        std::error_code ignored;
        for (const auto& part : std::filesystem::directory_iterator(drive() / "Backup info/In progress", ignored))
            out.push_back(part.path().filename().string());
        return out;
    }

    // Reads of source files' bytes so far.
    int sourceReads() const { return calls->count(Call::read, root().string()); }

    std::shared_ptr<FaultyCalls> driveCalls = std::make_shared<FaultyCalls>();
    EjectApproval approval{std::make_unique<platform::RecordingUnmountWarnings>()};
    FilesCatalog catalog;
    PulledLedger ledger;
    std::vector<PulledLedger> saves;
    int64_t free = roomy;
    // Asked with the count of stop questions so far, this one included.
    std::function<bool(int)> stopWhen;
    int stopAsked = 0;
    FilesBackup::Placing placing;

private:
    std::shared_ptr<FileDriveWriter> writer_;
};

}  // namespace orrery::test
