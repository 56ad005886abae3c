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

// Why no backup can start, as the footer says it, with what the footer leaves to the drive
// card: the drive's reason, or how to set a folder.
std::string whyNot(const BackupModel& model) {
    // A drive that is not connected, whatever the last run's report says.
    if (model.drive()->destination() && !model.drive()->driveUse()) return model.rules().driveAbsent();
    std::string line = model.rules().foot(true).line;
    const auto reason = model.drive()->driveUse() ? model.drive()->driveUse()->reason() : std::nullopt;
    if (!model.drive()->destination()) line += ". " + std::string(setFolderHint) + ".";
    else if (reason) line += ". " + Words::driveRefusal(*reason);
    return line;
}

// The answer to a run answered as started, once it is known: the run copies (it passed its
// room check, which comes before anything is copied), or it ended without copying, and a
// stop then says why it could not start (for the room check, the room it found); none while
// the run still prepares.
std::optional<Answer> pastRoomCheck(const BackupModel& model, const Answer& started) {
    if (const auto& progress = model.photos()->progress())
        return progress->phase == RunProgress::Phase::looking ? std::nullopt : std::optional(started);
    const auto& report = model.photos()->report();
    if (!report) return std::nullopt;
    if (report->stop && report->copied == 0) return refused(model.rules().foot(true).line);
    return started;
}

// Answers `reply` once the run it started has passed its room check (pastRoomCheck); any
// other reply at once.
void answerStarted(BackupModel& model, const Answer& reply, const std::function<void(Answer)>& answer) {
    hub::PhotosRun* const photos = model.photos();
    if (reply.line != Words::key::axStarted() || !photos->progress()) return answer(reply);
    if (auto now = pastRoomCheck(model, reply)) return answer(std::move(*now));
    auto* waiting = new QObject(photos);
    const auto decide = [&model, photos, reply, answer, waiting] {
        auto decided = pastRoomCheck(model, reply);
        if (!decided) return;
        const std::function<void(Answer)> told = answer;
        QObject::disconnect(photos, nullptr, waiting, nullptr);
        waiting->deleteLater();
        told(std::move(*decided));
    };
    QObject::connect(photos, &hub::PhotosRun::progressChanged, waiting, decide);
    QObject::connect(photos, &hub::PhotosRun::reportChanged, waiting, decide);
}

}  // namespace

Answer backUpNowReply(BackupModel& model) {
    if (model.rules().activity() == Activity::check) return refused(model.rules().foot(true).line);
    // A backup put off behind the drive's catalog being taken back is as good as running:
    // it starts once the copy has ended, and the application stays for it.
    const auto runs = [&model] { return model.rules().activity() == Activity::backup || model.photos()->putOff(); };
    const ShortcutReply::Reply reply = ShortcutReply::start(runs(), model.rules().canBackUp(), whyNot(model));
    if (reply.starts) model.backUpNow();
    // A backup that refused at its start (no room, the drive left) has ended already.
    if (reply.starts && !runs()) return refused(model.rules().foot(true).line);
    return Answer{.line = reply.line, .refused = !runs()};
}

void backUpNow(BackupModel* model, std::function<void(Answer)> answer) {
    if (!model) return answer(refused(Words::key::shortcutNotBacking()));
    // It decides once the model has read the Photos access, the drive and the library again.
    // The refresh reads them before it returns; only the library's count follows on a
    // worker, and a start needs nothing of it: a backup that can start starts and is
    // answered at once, and the count goes on beside the run. The reasons why none can
    // start are the footer's line, which shows the count, so a refusal waits for it.
    auto answered = std::make_shared<bool>(false);
    model->refresh([model, answer, answered] {
        if (!*answered) answerStarted(*model, backUpNowReply(*model), answer);
    });
    const Activity activity = model->rules().activity();
    if (activity == Activity::backup || (activity == Activity::idle && model->rules().canBackUp())) {
        *answered = true;
        answerStarted(*model, backUpNowReply(*model), answer);
    }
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

Answer useFolder(BackupModel* model, const std::filesystem::path& path) {
    const std::string named = path.string();
    if (!model) return refused(named + ": the application has not finished launching");
    const larkspur::Log log(model->context()->bundleId(), "shortcuts");
    auto why = model->useFolder(path);
    if (why) {
        log.write(larkspur::Log::Level::notice, named + " did not become the backup folder: " + *why);
        return refused(std::move(*why));
    }
    log.write(larkspur::Log::Level::notice, "the backup folder is now " + named);
    // Taken, as a dropped folder is, but a folder that cannot hold a backup is no success:
    // the first line says why.
    const auto reason = model->drive()->driveUse() ? model->drive()->driveUse()->reason() : std::nullopt;
    std::string line = reason ? named + ": " + Words::driveRefusal(*reason) : named;
    for (const std::string& card : model->rules().driveCardLines()) line += "\n" + card;
    return Answer{.line = std::move(line), .refused = reason.has_value()};
}

}  // namespace orrery::Shortcuts
