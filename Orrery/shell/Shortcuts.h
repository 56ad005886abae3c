#pragma once
// The four App Shortcuts (Back Up Now, Stop Backup, Current Backup, Last Backup) and the
// folder a caller hands over as the destination, over the central model they are given:
// none before launching has finished, when each shortcut answers with its fixed text and
// touches nothing. Each answers with one sentence. Main thread only.
#include "Orrery/model/BackupModel.h"

#include <filesystem>
#include <functional>
#include <string>

namespace orrery::Shortcuts {

// A sentence, and whether it tells why what was asked for was not done.
struct Answer {
    std::string line;
    bool refused = false;

    friend bool operator==(const Answer&, const Answer&) = default;
};

// Back Up Now's decision over a refreshed model: during a check the footer's full line;
// otherwise the start reply, starting a manual backup when it says so. A backup it started
// is answered once the run has settled its start: "Backup started" once it has passed every
// check that can refuse it before writing a photo; else, refused, why it could not start,
// as the footer tells it (a drive without room: the room needed and free; a damaged
// catalog; a folder another library took over, with the drive card's reason). Refused at
// once when no backup runs nor waits to start once the drive's catalog has been taken back:
// the line then tells why none could start, with the drive card's reason for a drive that
// cannot hold a backup, the command that sets a folder when there is none, and, for a
// library's folder that holds something where its disk is no longer mounted, what it holds
// against what the last backup found and the command that takes it as it is. `answer` is
// called once on the main thread, and never when the model goes before the run settled.
void backUpNowReply(BackupModel& model, const std::function<void(Answer)>& answer);
// Back Up Now: refreshes the model, then answers with backUpNowReply once the refresh has
// ended; at once, refused, without a model.
void backUpNow(BackupModel* model, std::function<void(Answer)> answer);
// Stops the running check, files run or photos run; waits for nothing.
std::string stopBackup(BackupModel* model);
// The footer's line while work goes on; when idle, how the latest run stopped while that
// is the latest news (no check has spoken since), else that no backup runs.
std::string currentBackup(BackupModel* model);
// The last-backup card's lines, the files the last run could not copy, and after a files
// run the Files card's lines, the first after "Files: ".
std::string lastBackup(BackupModel* model);
// The folder at the absolute `path` as a folder dropped on the main window, answered once a
// look at it has answered. Taken: the folder and the drive card's lines on it, one a line.
// A folder whose drive cannot hold a backup is taken too, but refused: its first line is
// the folder and why, the card's lines follow. Refused, with the reason, and the
// destination unchanged: no model, a relative path, work going on, a path that is no
// folder, a folder that is, lies in or holds the photo library or a ticked file source's
// folder, one whose disk has not answered in 30 s, or one that another choice or a move of
// the destination overtook. `answer` is called once on the main thread, and never when the
// model goes before the look answered.
void useFolder(BackupModel* model, const std::filesystem::path& path, std::function<void(Answer)> answer);
// The folder at the absolute `path`, the photo library's or a ticked file source's, that
// holds something where the disk it lay on is no longer mounted, taken as it is: the next
// backup reads what lies there. Refused, with the reason, when there is no model, work
// goes on, or the folder is no such folder, is read already or holds nothing.
Answer takeAsItIs(BackupModel* model, const std::filesystem::path& path);

}  // namespace orrery::Shortcuts
