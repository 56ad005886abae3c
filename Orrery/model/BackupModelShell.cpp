#include "Orrery/model/BackupModel.h"

#include "Orrery/model/FileUrl.h"
#include "LarkspurKit/KernelRelease.h"
#include "OrreryCore/texts/Diagnostics.h"
#include "OrreryCore/texts/WordsHero.h"
#include "OrreryCore/texts/WordsKey.h"
#include "drive-and-files/VolumeFacts.h"

#include <QUrl>

#include <fcntl.h>

#include <cmath>
#include <cstring>

// The two operations the application shell calls directly: the diagnostic file and a
// folder dropped on the main window.

namespace orrery {

void BackupModel::showHistory() {
    if (openHistory) openHistory();
}

namespace {

// "1.4 (212)": the version and the build of the application's Info.json, "?" for either
// one missing.
std::string appVersion(const larkspur::OwnerConfig& config) {
    const auto text = [&](const char* key) {
        const auto found = config.info.find(key);
        return found == config.info.end() ? std::string("?") : found->second;
    };
    return text("CFBundleShortVersionString") + " (" + text("CFBundleVersion") + ")";
}

// Writes `text` to the new file `file`; false when the file exists or the write fails, a
// part already written removed.
bool writeNew(SystemCalls& calls, const std::filesystem::path& file, const std::string& text) {
    const int fd = calls.open(file.string(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = writeAll(calls, fd, text);
    const bool closed = calls.close(fd) == 0;
    if (written && closed) return true;
    calls.unlink(file.string());
    return false;
}

}  // namespace

std::optional<BackupModel::Path> BackupModel::writeDiagnosticsFile() {
    SystemCalls& calls = *services_.calls;
    const Diagnostics::Facts facts{
        .app = appVersion(context_->config()),
        .kernel = larkspur::KernelRelease::version(larkspur::KernelRelease::current().value_or("")),
        .access = std::string(caseName(library_->access())),
        .drive = drive_->driveUse(),
        .fsType = drive_->destination() ? VolumeFacts::typeName(drive_->destination()->string(), calls) : std::nullopt,
        .free = drive_->driveFree(),
        .counts = library_->counts(),
        .schedule = scheduling_->schedule(),
        .lastBackup = drive_->lastBackupDate(),
        .history = rules_.driveHistory(),
    };
    const Path folder = context_->folders().app / "Diagnostics";
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) return std::nullopt;
    const auto seconds = static_cast<int64_t>(std::trunc(services_.clock.now().unixSeconds()));
    const Path file = folder / ("Orrery diagnostics " + std::to_string(seconds) + ".txt");
    if (!writeNew(calls, file, Diagnostics::text(facts))) return std::nullopt;
    services_.desktop.reveal({FileUrl::of(file)});
    return file;
}

bool BackupModel::dropFolder(const std::vector<larkspur::Url>& urls, std::function<void(bool taken)> taken) {
    // Each URL is decoded once, here: the look takes the first of them that is a folder.
    std::vector<Path> dropped;
    for (const larkspur::Url& url : urls)
        if (auto path = FileUrl::path(url)) dropped.push_back(std::move(*path));
    if (rules_.activity() != Activity::idle || dropped.empty()) {
        if (taken) taken(false);
        return false;
    }
    takeFolder(std::move(dropped), /*refuseLibrary=*/false, [taken = std::move(taken)](const auto& why) {
        if (taken) taken(!why);
    });
    return true;
}

bool BackupModel::dropFolder(const QVariantList& urls) {
    std::vector<larkspur::Url> dropped;
    for (const QVariant& url : urls) {
        const QString text = url.canConvert<QUrl>() ? url.toUrl().toString(QUrl::FullyEncoded) : url.toString();
        if (auto parsed = larkspur::Url::parse(text.toStdString())) dropped.push_back(std::move(*parsed));
    }
    return dropFolder(dropped);
}

void BackupModel::useFolder(const Path& folder, std::function<void(const std::optional<std::string>&)> answered) {
    if (!folder.is_absolute()) return answered(folder.string() + ": not an absolute path");
    takeFolder({folder}, true, std::move(answered));
}

std::optional<std::string> BackupModel::takeAsItIs(const Path& folder) {
    const std::string named = folder.string();
    if (!folder.is_absolute()) return named + ": not an absolute path";
    if (rules_.activity() != Activity::idle) return rules_.foot(true).line;
    const Path wanted = folder.lexically_normal();
    if (services_.library && services_.library->lexically_normal() == wanted) {
        library_->checkMissing();
        if (!library_->missing()) return named + " is read as it is already";
        if (!library_->missingHoldsSomething()) return named + " holds nothing now: connect the disk it is on";
        library_->takeAsItIs();
        return std::nullopt;
    }
    switch (files_->takeAsItIs(wanted)) {
        case hub::FilesRun::Taken::taken: return std::nullopt;
        case hub::FilesRun::Taken::there: return named + " is read as it is already";
        case hub::FilesRun::Taken::empty: return named + " holds nothing now: connect the disk it is on";
        case hub::FilesRun::Taken::unknown: break;
    }
    return named + " is neither the photo library's folder nor a ticked Desktop or Documents folder";
}

void BackupModel::takeFolder(std::vector<Path> folders, bool refuseLibrary,
                             std::function<void(const std::optional<std::string>&)> answered) {
    if (rules_.activity() != Activity::idle) return answered(rules_.foot(true).line);
    drive_->lookAtChoice(std::move(folders), [this, refuseLibrary, answered = std::move(answered)](
                                                 const hub::Destination::Choice& choice) {
        if (auto why = takeChosen(choice, refuseLibrary)) return answered(why);
        // Taken: answered once its drive has been looked at, so that what is said of the
        // drive is what the drive said.
        drive_->whenLooked([answered] { answered(std::nullopt); });
    });
}

std::optional<std::string> BackupModel::takeChosen(const hub::Destination::Choice& choice, bool refuseLibrary) {
    using Heard = hub::Destination::Choice::Heard;
    const std::string named = choice.folder.string();
    // Nothing is decided on a folder whose disk has not answered: it is not taken.
    if (choice.heard == Heard::silent) return Words::key::driveNotAnswering(named);
    if (choice.heard == Heard::dropped) return named + ": another folder became the backup folder while it was read";
    // Work may have started while the folder was read.
    if (rules_.activity() != Activity::idle) return rules_.foot(true).line;
    if (choice.notFolder != 0) return named + ": " + std::strerror(choice.notFolder);
    // Taking it would write the backup into the library it reads.
    if (refuseLibrary && choice.sharesLibrary) return Words::driveRefusal(DriveUse::Reason::photosLibrary());
    // Taking it would copy the backup into itself at each files run.
    if (refuseLibrary && choice.sharedSource)
        return Words::driveRefusal(DriveUse::Reason::fileSource(*choice.sharedSource));
    drive_->chooseFolder(choice);
    return std::nullopt;
}

}  // namespace orrery
