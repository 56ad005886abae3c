#include "Orrery/shell/Shortcuts.h"

#include "Orrery/model/PhotosRun.h"

#include "LarkspurKit/Log.h"
#include "OrreryCore/texts/ShortcutReply.h"
#include "OrreryCore/texts/WordsFooter.h"
#include "OrreryCore/texts/WordsHero.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace orrery::Shortcuts {

namespace {

using Activity = BackupModel::Activity;

Answer refused(std::string line) { return Answer{.line = std::move(line), .refused = true}; }

// The command that sets the backup folder, for a caller that has none yet.
constexpr const char* setFolderHint = "Choose a folder with: orrery use-folder DIR";
// The command that takes a folder as it is, for a caller who finds the library's folder
// holding something where its disk is no longer mounted.
constexpr const char* asItIsHint = "Back it up as it is with: orrery take-as-it-is ";

// The footer's line on a library's folder that is missing; where something lies there, with
// what the card shows and offers for it: what it holds against what the last backup found,
// and the command that takes it as it is. None while the library is there.
std::optional<std::string> missingLine(const BackupModel& model) {
    const auto& missing = model.library()->missing();
    if (!missing) return std::nullopt;
    std::string line = model.rules().foot(true).line;
    if (!model.library()->missingHoldsSomething()) return line;
    line += ".";
    if (auto holds = model.rules().missingHolds()) line += " " + *holds;
    return line + " " + asItIsHint + *missing;
}

// Why no backup can start, as the footer says it, with what the footer leaves to the drive
// card: the drive's reason, or how to set a folder; first of all a missing library.
std::string whyNot(const BackupModel& model) {
    if (auto missing = missingLine(model)) return std::move(*missing);
    // A drive that is not connected, whatever the last run's report says.
    if (model.drive()->destination() && !model.drive()->driveUse()) return model.rules().driveAbsent();
    std::string line = model.rules().foot(true).line;
    const auto reason = model.drive()->driveUse() ? model.drive()->driveUse()->reason() : std::nullopt;
    if (!model.drive()->destination()) line += ". " + std::string(setFolderHint) + ".";
    else if (reason) line += ". " + Words::driveRefusal(*reason);
    return line;
}

// Starts a manual backup and answers once the run has settled its start: "started" once it
// has passed every check that can refuse it before it writes, else why it could not start,
// which the footer tells once the refused run's report is shown (for the room check, the
// room it needed and found).
void startAndAnswer(BackupModel& model, const std::function<void(Answer)>& answer) {
    hub::PhotosRun* const photos = model.photos();
    auto* waiting = new QObject(photos);
    QObject::connect(photos, &hub::PhotosRun::startSettled, waiting, [&model, photos, waiting, answer](bool began) {
        const std::function<void(Answer)> told = answer;
        QObject::disconnect(photos, nullptr, waiting, nullptr);
        waiting->deleteLater();
        told(began ? Answer{.line = Words::key::axStarted()} : refused(whyNot(model)));
    });
    model.backUpNow();
}

}  // namespace

void backUpNowReply(BackupModel& model, const std::function<void(Answer)>& answer) {
    if (model.rules().activity() == Activity::check) return answer(refused(model.rules().foot(true).line));
    // A backup put off behind the drive's catalog being taken back is as good as running:
    // it starts once the copy has ended, and the application stays for it.
    const bool runs = model.rules().activity() == Activity::backup || model.photos()->putOff();
    const ShortcutReply::Reply reply = ShortcutReply::start(runs, model.rules().canBackUp(), whyNot(model));
    if (reply.starts) return startAndAnswer(model, answer);
    answer(Answer{.line = reply.line, .refused = !runs});
}

void backUpNow(BackupModel* model, std::function<void(Answer)> answer) {
    if (!model) return answer(refused(Words::key::shortcutNotBacking()));
    // It decides once the model has read the Photos access, the drive and the library again.
    model->refresh([model, answer = std::move(answer)] { backUpNowReply(*model, answer); });
}

std::string stopBackup(BackupModel* model) {
    if (!model) return Words::key::shortcutNothing();
    const Activity activity = model->rules().activity();
    const ShortcutReply::Reply reply = ShortcutReply::stop(activity != Activity::idle);
    if (activity != Activity::idle) model->stop();
    // A check has nothing for the next backup to pick up: it says what its stop leaves.
    if (activity == Activity::check) return Words::key::footCheckStopped();
    return reply.line;
}

std::string currentBackup(BackupModel* model) {
    if (!model) return Words::key::shortcutNotBacking();
    std::optional<std::string> line;
    if (model->rules().activity() != Activity::idle) {
        line = model->rules().foot(true).line;
    } else if (const auto stop = model->rules().latestStop(); stop && !model->checking()->check()) {
        line = Words::stopLine(*stop, model->drive()->driveName());
    }
    return ShortcutReply::status(std::move(line));
}

std::string lastBackup(BackupModel* model) {
    if (!model) return Words::key::cardNever();
    std::vector<std::string> lines = model->rules().lastBackupLines();
    // The card shows the files the run could not copy below its lines, while no run or
    // check is shown.
    if (const int64_t skipped = model->rules().latestSkipped(); skipped >= 1 && !model->photos()->progress() && !model->checking()->check())
        lines.push_back(Words::key::cardSkipped(skipped));
    // A backup's files part is the Files card's, once a files run has said something.
    if (model->files()->filesReport() && !model->files()->fileSources().empty()) {
        std::vector<std::string> files = model->rules().filesCardLines();
        files.front() = Words::key::filesCard() + ": " + files.front();
        std::ranges::move(files, std::back_inserter(lines));
    }
    return ShortcutReply::join(lines);
}

void useFolder(BackupModel* model, const std::filesystem::path& path, std::function<void(Answer)> answer) {
    const std::string named = path.string();
    if (!model) return answer(refused(named + ": the application has not finished launching"));
    model->useFolder(path, [model, named, answer = std::move(answer)](const std::optional<std::string>& why) {
        const larkspur::Log log(model->context()->bundleId(), "shortcuts");
        if (why) {
            log.write(larkspur::Log::Level::notice, named + " did not become the backup folder: " + *why);
            return answer(refused(*why));
        }
        log.write(larkspur::Log::Level::notice, "the backup folder is now " + named);
        // Taken, as a dropped folder is, but a folder that cannot hold a backup, or whose
        // drive fell silent before it was read, is no success: the first line says why.
        const auto reason = model->drive()->driveUse() ? model->drive()->driveUse()->reason() : std::nullopt;
        const bool silent = model->drive()->driveQuiet() == hub::DriveQuiet::notAnswering;
        std::string line = silent   ? Words::key::driveNotAnswering(named)
                           : reason ? named + ": " + Words::driveRefusal(*reason)
                                    : named;
        for (const std::string& card : model->rules().driveCardLines()) line += "\n" + card;
        answer(Answer{.line = std::move(line), .refused = silent || reason.has_value()});
    });
}

Answer takeAsItIs(BackupModel* model, const std::filesystem::path& path) {
    const std::string named = path.string();
    if (!model) return refused(named + ": the application has not finished launching");
    const larkspur::Log log(model->context()->bundleId(), "shortcuts");
    if (auto why = model->takeAsItIs(path)) {
        log.write(larkspur::Log::Level::notice, named + " was not taken as it is: " + *why);
        return refused(std::move(*why));
    }
    log.write(larkspur::Log::Level::notice, named + " is read as it is from now on");
    return Answer{.line = named + " is read as it is from now on: the next backup copies what it holds"};
}

}  // namespace orrery::Shortcuts
