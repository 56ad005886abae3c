/*
 * Each answer is worked out afresh from the arguments, with nothing kept between calls, and
 * backupOf builds on rememberedFor so that both match a folder the same way.
 */
#include "Orrery/model/ModelFacts.h"

// The few values the rules and the concerns both derive from the same state.

namespace orrery::hub {

std::optional<std::string> rememberedFor(const std::optional<BackupRef>& ref,
                                         const std::optional<std::filesystem::path>& destination) {
    // The paths are compared without resolving them, so /mnt/a and /mnt/a/ count as different
    // folders.
    if (!ref || !destination || ref->path != destination->string()) return std::nullopt;
    return ref->id;
}

std::optional<std::string> backupOf(const std::optional<BackupRef>& ref,
                                    const std::optional<std::filesystem::path>& destination, const Facts& facts) {
    if (auto remembered = rememberedFor(ref, destination)) return remembered;
    if (destination && facts.info) return facts.info->id;
    return std::nullopt;
}

std::optional<larkspur::Date> slotAnchor(const std::optional<larkspur::Date>& nightlySince,
                                         std::optional<larkspur::Date> lastBackup) {
    if (!lastBackup) return nightlySince;
    if (!nightlySince) return lastBackup;
    // With both dates set, nightlySince at 200 wins over a backup at 100.
    return nightlySince->sinceReference > lastBackup->sinceReference ? nightlySince : lastBackup;
}

bool offersCopyAgain(const std::optional<orrery::Check>& check) {
    const auto* found = check ? std::get_if<orrery::Check::Done>(&check->value) : nullptr;
    // Three missing files with copyable at 0 offer nothing, and queued withdraws the offer
    // whatever the report lists.
    return found && !found->queued && found->copyable >= 1 &&
           (!found->report.missing.empty() || !found->report.changed.empty());
}

}  // namespace orrery::hub
