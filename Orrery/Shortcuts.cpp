/*
 * Maps the shortcuts onto BackupModel and words their answers. The functions take the model as a
 * pointer, and null gives a fixed answer or a refusal. Back Up Now is the only one that answers
 * through a callback, because it refreshes the model before deciding; the others read the model's
 * state as it stands and return at once.
 */
#include "Orrery/Shortcuts.h"

#include "Orrery/AppDelegate.h"
#include "Orrery/FileUrl.h"
#include "OrreryCore/ShortcutReply.h"
#include "OrreryCore/WordsKey.h"

namespace orrery::Shortcuts {

namespace {

using Activity = BackupModel::Activity;

}  // namespace

BackupModel* launchedModel() { return AppDelegate::shared ? &AppDelegate::shared->model() : nullptr; }

std::string backUpNowReply(BackupModel& model) {
    // A check is handled before ShortcutReply is asked, so during one this neither starts a backup
    // nor gives the start reply.
    if (model.activity() == Activity::check) return model.foot(true).line;
    const ShortcutReply::Reply reply =
        ShortcutReply::start(model.activity() == Activity::backup, model.canBackUp(), model.foot(true).line);
    // The model is touched only when the reply says that a run starts, which keeps the sentence
    // and the action in step.
    if (reply.starts) model.backUp(true, true, std::nullopt, NotchPlan::Origin::manual);
    return reply.line;
}

void backUpNow(BackupModel* model, std::function<void(std::string)> answer) {
    if (!model) return answer(Words::key::shortcutNotBacking());
    // It decides once the model has read the Photos access, the drive and the library again.
    model->refresh([model, answer = std::move(answer)] { answer(backUpNowReply(*model)); });
}

std::string stopBackup(BackupModel* model) {
    if (!model) return Words::key::shortcutNothing();
    // Read once before stop(), so that the reply and the decision to stop rest on the same state,
    // whatever stop() does to the activity.
    const bool busy = model->activity() != Activity::idle;
    const ShortcutReply::Reply reply = ShortcutReply::stop(busy);
    if (busy) model->stop();
    return reply.line;
}

std::string currentBackup(BackupModel* model) {
    if (!model) return Words::key::shortcutNotBacking();
    std::optional<std::string> line;
    // Left empty when idle; status() then words the answer without a footer line.
    if (model->activity() != Activity::idle) line = model->foot(true).line;
    return ShortcutReply::status(std::move(line));
}

std::string lastBackup(BackupModel* model) {
    if (!model) return Words::key::cardNever();
    return ShortcutReply::join(model->lastBackupLines());
}

bool useFolder(BackupModel* model, const std::filesystem::path& path) {
    // A relative path would be resolved against the application's own working directory, not the
    // caller's.
    if (!model || !path.is_absolute()) return false;
    return model->dropFolder({FileUrl::of(path)});
}

}  // namespace orrery::Shortcuts
