#include "Orrery/model/BackupModel.h"

#include "Orrery/runtime/LiveWorkers.h"
#include "drive-and-files/FileSources.h"

// The live file sources, and the files run that follows a clean photos run (the run itself is
// the concern's: FilesRunWork.cpp).

namespace orrery {

std::shared_ptr<FileSource> makeLiveFileSource(const std::string& name) {
    return FileSources::make(name, UserFolders::current());
}

std::optional<std::filesystem::path> liveFileSourceFolder(const std::string& name) {
    auto folder = FileSources::folder(name, UserFolders::current());
    if (!folder) return std::nullopt;
    return std::filesystem::path(*folder);
}

void BackupModel::runFiles(const RunReport& report, bool wasChained) {
    const auto ended = [this, report, wasChained](const std::optional<StopReason>& stop) {
        // The chained run is posted first, so that the end of the work counts it as going on.
        if (stop != StopReason::user()) triggers_->chainOtherDrive(report, wasChained);
        LiveWorkers::giveBackMemory();
        if (onRunEnd) onRunEnd();
    };
    // No files run, or none that could start: the second drive's turn comes at once.
    if (report.stop || photos_->ending() || !files_->run(ended)) triggers_->chainOtherDrive(report, wasChained);
}

}  // namespace orrery
