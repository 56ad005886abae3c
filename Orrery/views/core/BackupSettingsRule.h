#pragma once
// The rules of the settings' Backup tab: what the Folders row says and whether it offers a
// choice, and the options with one choice changed.
#include "OrreryCore/plan/BackupOptions.h"
#include "OrreryCore/model/Layout.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orrery::views::BackupSettingsRule {

// The layouts in the order the Folders chip offers them.
inline constexpr std::array<LayoutKind, 2> layouts{LayoutKind::yearThenAlbum, LayoutKind::byDate};

// The Folders row. Once the drive holds a record of this backup its layout is fixed: the
// row names the recorded layout and says so, and offers no choice. Before that it names
// the chosen layout and offers the chip.
struct FoldersRow {
    std::string title;
    std::string detail;
    bool choosable = false;
    friend bool operator==(const FoldersRow&, const FoldersRow&) = default;
};
FoldersRow folders(bool hasBackupRecord, LayoutKind recorded, const BackupOptions& options);

// The switched option of that field name ("includeHidden", "removedFolder",
// "scheduledDownloads", "avoidLimitedNetwork"); none for any other name.
std::optional<bool BackupOptions::*> option(std::string_view name);

// A copy of the options with the one field set.
BackupOptions with(BackupOptions options, bool BackupOptions::* field, bool on);
BackupOptions with(BackupOptions options, LayoutKind layout);

}  // namespace orrery::views::BackupSettingsRule
