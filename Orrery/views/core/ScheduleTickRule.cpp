/*
 * Plain functions of their arguments that keep no state; the note settles the case of a schedule
 * not set up before it looks at either tick.
 */
#include "Orrery/views/core/ScheduleTickRule.h"

#include "OrreryCore/texts/WordsFooter.h"
#include "OrreryCore/texts/WordsKey.h"

namespace orrery::views::ScheduleTickRule {

bool offersOnConnect(bool onOwnDisk) { return !onOwnDisk; }

bool driveMissing(bool hasDestination, const std::optional<DriveUse>& use) {
    // With a destination but no DriveUse the drive does not count as missing.
    return !hasDestination || (use && !use->isUsable());
}

std::optional<std::string> note(const Facts& facts) {
    if (!facts.setUp) return Words::nextTicksWait(facts.accessMissing, facts.driveMissing);
    if (facts.onConnect || facts.nightly) return Words::key::settingsWhileOpen();
    return std::nullopt;
}

}  // namespace orrery::views::ScheduleTickRule
