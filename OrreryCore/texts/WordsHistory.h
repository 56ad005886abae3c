#pragma once
// The texts of the history window, of the notifications and of the files card that
// depend on a value.
#include "OrreryCore/model/BackupRunTypes.h"
#include "OrreryCore/catalog/HistoryEntry.h"
#include "OrreryCore/model/NotchPlan.h"
#include "OrreryCore/texts/Notice.h"
#include "OrreryCore/model/StopReason.h"

#include <string>
#include <string_view>

namespace orrery::Words {

// What started the run of a history row.
std::string historyOrigin(NotchPlan::Origin origin);

// The details of a history row: what the run added, tidied, set aside and left waiting,
// and how it stopped, joined with " · "; the skipped count only when there is nothing
// else to say. Empty when the run did nothing worth a word.
std::string historyDetails(const HistoryEntry& entry);

// The short stop text of a history row, for the drive named `drive`.
std::string historyStop(const StopReason& reason, std::string_view drive);

// One skipped file of a history row: its name and why it was skipped.
std::string historySkippedRow(std::string_view name, const BackupRunTypes::Skip::Reason& reason);

// The title and the body of a notification.
std::string noticeTitle(const Notice::Kind& kind);
std::string noticeBody(const Notice::Kind& kind);

// The display name of a file source's folder; a name that is neither iCloud Drive nor
// Desktop reads as Documents.
std::string fileSourceName(std::string_view folder);

}  // namespace orrery::Words
