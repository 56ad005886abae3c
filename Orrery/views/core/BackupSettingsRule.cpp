/*
 * Works out the Backup tab's texts and option changes as plain functions that keep no state. A
 * switch's field name goes through option() to a member pointer, which with() uses to set that
 * field in its own copy, leaving the caller's options unchanged.
 */
#include "Orrery/views/core/BackupSettingsRule.h"

#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsSettings.h"

#include <utility>

namespace orrery::views::BackupSettingsRule {

FoldersRow folders(bool hasBackupRecord, LayoutKind recorded, const BackupOptions& options) {
    // With a record, options.layout is ignored, even if it differs from the recorded one; without
    // a record, `recorded` is ignored.
    if (hasBackupRecord)
        return FoldersRow{.title = Words::settingsLayout(recorded),
                          .detail = Words::settingsLayoutDetail(recorded) + " " + Words::key::settingsLayoutKept(),
                          .choosable = false};
    return FoldersRow{.title = Words::settingsLayout(options.layout),
                      .detail = Words::settingsLayoutDetail(options.layout),
                      .choosable = true};
}

std::optional<bool BackupOptions::*> option(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, bool BackupOptions::*>, 4> fields{{
        {"includeHidden", &BackupOptions::includeHidden},
        {"removedFolder", &BackupOptions::removedFolder},
        {"scheduledDownloads", &BackupOptions::scheduledDownloads},
        {"avoidLimitedNetwork", &BackupOptions::avoidLimitedNetwork},
    }};
    for (const auto& [fieldName, field] : fields)
        if (fieldName == name) return field;
    return std::nullopt;
}

BackupOptions with(BackupOptions options, bool BackupOptions::* field, bool on) {
    options.*field = on;
    return options;
}

BackupOptions with(BackupOptions options, LayoutKind layout) {
    options.layout = layout;
    return options;
}

}  // namespace orrery::views::BackupSettingsRule
