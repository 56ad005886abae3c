#pragma once
// The identity of one backup, kept on the drive as "Backup info/backup.json".
#include "OrreryCore/model/Layout.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace orrery {

struct BackupInfo {
    std::string id;  // the backup's identifier; names its catalog database on the computer
    LayoutKind layout = LayoutKind::yearThenAlbum;
    int64_t version = 2;  // 2 in every record this system writes
    std::optional<std::string> months;  // the language of the month folders' names

    // A record of the current version without a month language.
    static BackupInfo make(std::string id, LayoutKind layout) { return {.id = std::move(id), .layout = layout}; }

    // The file's bytes: pretty-printed with two blanks per level, " : " between name and
    // value, keys in ascending order, "/" written as "\/", and no line feed at the end.
    // None when the record cannot be written.
    std::optional<std::string> encoded() const;
    // The record in `bytes`; none unless they are a JSON object with a text "id", a
    // layout name "layout" and an integer "version" ("months" is optional), nested no
    // deeper than any JSON the system reads.
    static std::optional<BackupInfo> decoded(std::string_view bytes);
    // The same, or why the bytes are no record.
    static std::expected<BackupInfo, std::string> read(std::string_view bytes);

    // The largest record file read: anything larger is no record of ours.
    static constexpr int64_t largestFile = int64_t{1} << 20;

    // The identifier to use: the one of the record found on the drive, else the one the
    // application saved for this backup, else a new random UUID. An identifier that is not
    // safe as a file name is passed over like a missing one.
    static std::string backupId(const std::optional<BackupInfo>& found, const std::optional<std::string>& fallback);
    // Whether `id` can name a file by itself: not empty, not "." or "..", no more than
    // `longestId` bytes, and no "/", NUL or other control character.
    static bool isSafeId(std::string_view id);
    // Room is left in a file name for what is added to an identifier.
    static constexpr size_t longestId = 200;

    friend bool operator==(const BackupInfo&, const BackupInfo&) = default;
};

}  // namespace orrery
