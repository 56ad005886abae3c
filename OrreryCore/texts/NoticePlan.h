#pragma once
// Which situations deserve a notification, of which kind and under which key. Nothing
// here posts anything: the application turns a notice into words and posts it.
#include "LarkspurKit/Date.h"
#include "OrreryCore/texts/Notice.h"
#include "OrreryCore/model/RunReport.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orrery::NoticePlan {

// The notice after a backup run to the drive of display name `drive`: the full notice
// when the run stopped for want of room or a full drive, none when the user stopped it,
// and otherwise a look notice when files were skipped.
std::optional<Notice> afterRun(const RunReport& report, const std::string& drive, const std::string& backupId);

// The notice after Check My Backup found `count` files missing or changed; none below 1.
std::optional<Notice> checkNotice(int64_t count, const std::string& backupId);

// The seven-day notice: due once 604,800 s have passed since `last`, under a key that
// only a new last backup changes.
std::optional<Notice> staleNotice(std::optional<larkspur::Date> last, larkspur::Date now);

// The key under which the full-drive notice of a backup is recorded.
std::string fullKey(const std::string& backupId);

// The last gate before posting: passes the notice when notices are allowed, the main
// window is not in front and its key was not sent before.
std::optional<Notice> filter(const std::optional<Notice>& notice, bool allowed, bool quiet,
                             const std::set<std::string>& sent);

// The 64-bit FNV-1a hash of the names joined by line feeds, in lower-case hex without
// leading zeros. The names are taken in the order given.
std::string digest(const std::vector<std::string>& names);

}  // namespace orrery::NoticePlan
