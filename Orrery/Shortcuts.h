#pragma once
// The four App Shortcuts (Back Up Now, Stop Backup, Current Backup, Last Backup) and the
// folder a caller hands over as the destination, over the central model of the delegate
// whose launching has finished. Each answers with one sentence. Main thread only.
#include "Orrery/BackupModel.h"

#include <filesystem>
#include <functional>
#include <string>

namespace orrery::Shortcuts {

// The model the shortcuts reach: the shared delegate's, or none before launching has
// finished (each shortcut then answers with its fixed text and touches nothing).
BackupModel* launchedModel();

// Back Up Now's decision over a refreshed model: during a check the footer's full line;
// otherwise the start reply, starting a manual backup when it says so.
std::string backUpNowReply(BackupModel& model);
// Back Up Now: awaits the model's refresh, then answers with backUpNowReply. `answer` is
// called on the main thread, at once without a model, and never when the model goes
// before its refresh has finished.
void backUpNow(BackupModel* model, std::function<void(std::string)> answer);
// Stops the running check, files run or photos run; waits for nothing.
std::string stopBackup(BackupModel* model);
std::string currentBackup(BackupModel* model);
std::string lastBackup(BackupModel* model);
// The folder at the absolute `path` as a folder dropped on the main window: whether it
// became the destination. A relative path, or no model, is refused.
bool useFolder(BackupModel* model, const std::filesystem::path& path);

}  // namespace orrery::Shortcuts
