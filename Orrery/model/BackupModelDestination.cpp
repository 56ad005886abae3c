#include "Orrery/model/BackupModel.h"

#include "Orrery/model/FileUrl.h"
#include "OrreryCore/texts/WordsKey.h"

// What a change of destination means beyond the drive (hub::Destination: Destination.h):
// the folder panels that start one, the swap to the second drive, and what belonged to the
// old folder.

namespace orrery {

namespace {

larkspur::OpenAsk folderAsk() {
    return larkspur::OpenAsk{
        .folders = true, .multiple = false, .prompt = Words::key::driveChoose(), .canCreateFolders = true};
}

}  // namespace

std::optional<BackupModel::Path> BackupModel::askFolder() {
    const auto urls = services_.desktop.openPanel(folderAsk());
    if (urls.empty()) return std::nullopt;
    return FileUrl::path(urls.front());
}

void BackupModel::chooseFolder() {
    const auto folder = askFolder();
    if (!folder) return;
    drive_->lookAtChoice({*folder}, [this](const hub::Destination::Choice& choice) {
        if (choice.heard != hub::Destination::Choice::Heard::found) return;
        // While work runs the folder is taken, but the backup that work reads stays as it is.
        if (rules_.activity() == Activity::idle) return drive_->chooseFolder(choice);
        drive_->takeDestination(choice);
    });
}

void BackupModel::addSecondDrive() {
    const auto folder = askFolder();
    if (!folder || rules_.activity() != Activity::idle) return;
    drive_->lookAtChoice({*folder}, [this](const hub::Destination::Choice& choice) {
        if (choice.heard == hub::Destination::Choice::Heard::found && rules_.activity() == Activity::idle)
            drive_->addSecondDrive(choice);
    });
}

void BackupModel::switchToOtherDrive() {
    triggers_->switchToOtherDrive();
}

void BackupModel::destinationMoved() {
    // A source whose tick was refused for holding the old folder may hold no backup now.
    files_->forgetUntickedRefusals();
    // A drive that settles after mounting belonged to the old destination.
    triggers_->cancelSettle();
    // The new folder's backup shows its own last run, as an instance started now would.
    showKeptRun();
    if (!photos_->progress()) checking_->forgetFinished();
    library_->showYears({});
    library_->showRecent({});
    photos_->showPlan(std::nullopt);
    libraryTask.cancel();
    libraryTask = {};
    refreshPreview(true);
}

void BackupModel::catalogTakenBack(const Path& folder) {
    const auto& destination = drive_->destination();
    if (!destination || destination->string() != folder.string()) return;
    drive_->refresh();
    refreshPreview(true);
}

}  // namespace orrery
