#pragma once
// The central model's records as values QML can read, and back for the two records the
// windows write (the schedule and the backup options). The one place where a C++ record
// becomes a QVariant, so that every window reads the same shapes:
//
// - A record is a QVariantMap whose keys are the C++ field names.
// - An absent optional is an invalid QVariant() at top level (QML reads `undefined`), and a
//   missing key inside a map.
// - A tagged variant (a std::variant, or a record that wraps one) is a map with a `kind` key
//   holding the alternative's name in lowerCamel, the alternative's fields beside it:
//   a Screen is {kind: "unusable", driveName: "Stick", reason: {kind: "format", name: "FAT32"}}.
//   Names are the types' own caseName()/raw values wherever a type has them.
// - A plain enumeration is its case name as a string, as the C++ enumerator spells it.
// - Counts and byte sizes (int64_t) are qint64, doubles stay doubles, booleans booleans;
//   texts and paths are QString, decoded from UTF-8; dates are QDateTime in UTC.
// - A list (std::vector, or std::set in the set's order) is a QVariantList; a map from a
//   number (`RunProgress::landedByYear`) is a QVariantMap keyed by the number's digits.
//
// The reverse conversions accept exactly the maps toQml gives and answer a text saying
// what is wrong with any other value; nothing is defaulted.
#include "Orrery/model/ModelRecords.h"
#include "OrreryCore/catalog/BackupInfo.h"
#include "OrreryCore/plan/BackupOptions.h"
#include "OrreryCore/model/BackupRunTypes.h"
#include "OrreryCore/destination/DriveSlot.h"
#include "OrreryCore/destination/DriveUse.h"
#include "OrreryCore/files/FilesReport.h"
#include "OrreryCore/catalog/HistoryEntry.h"
#include "OrreryCore/model/JobCarry.h"
#include "OrreryCore/catalog/LastCheck.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/NotchPlan.h"
#include "OrreryCore/run/ResumeCounts.h"
#include "OrreryCore/texts/RoomLine.h"
#include "OrreryCore/run/RunPolicy.h"
#include "OrreryCore/plan/RunPreview.h"
#include "OrreryCore/run/RunProgress.h"
#include "OrreryCore/model/RunReport.h"
#include "OrreryCore/run/Schedule.h"
#include "OrreryCore/texts/SteadScene.h"
#include "OrreryCore/model/StopReason.h"
#include "OrreryCore/texts/YearBox.h"
#include "LarkspurKit/Date.h"
#include "photos-source/LivePhotoSource.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orrery::qml {

// Plain values.
QVariant toQml(bool value);
QVariant toQml(int64_t value);
QVariant toQml(double value);
QVariant toQml(const std::string& text);
// A literal would pick the bool overload; say std::string.
QVariant toQml(const char* text) = delete;
// A UTC QDateTime at the date's millisecond; an invalid one for a date that is no number.
QVariant toQml(larkspur::Date date);
// A folder: its path as a string; none is invalid.
QVariant toQml(const std::optional<std::filesystem::path>& folder);
QVariant toQml(const std::vector<std::string>& texts);
QVariant toQml(const std::set<std::string>& texts);

// Enumerations.
QVariant toQml(LivePhotoSource::Access access);
QVariant toQml(LayoutKind layout);
QVariant toQml(RunProgress::Phase phase);
QVariant toQml(Schedule::Repeat repeats);
QVariant toQml(RunPolicy::Wait wait);
QVariant toQml(NotchPlan::Origin origin);
QVariant toQml(SteadScene::Lamp lamp);
QVariant toQml(Activity activity);

// Tagged variants.
QVariant toQml(const DriveUse& use);
QVariant toQml(const DriveUse::Reason& reason);
QVariant toQml(const StopReason& stop);
QVariant toQml(const BackupRunTypes::Skip::Reason& reason);
QVariant toQml(const RoomLine& room);
QVariant toQml(const SteadScene::Step& step);
QVariant toQml(const Screen& screen);
QVariant toQml(const Check& check);
// The mark of a finished check (BackupModel::checkLookCount): invalid when there is none,
// else {kind: "done"} when it found nothing to look at, or {kind: "found", count: n}, the
// names of the state symbol's faces that show it.
QVariant toQml(const std::optional<std::optional<int64_t>>& mark);

// Records.
QVariant toQml(const LibraryCounts& counts);
QVariant toQml(const BackupInfo& info);
QVariant toQml(const JobCarry& carry);
QVariant toQml(const Facts& facts);
QVariant toQml(const RunPreview& preview);
QVariant toQml(const RunProgress& progress);
QVariant toQml(const BackupRunTypes::Skip& skip);
QVariant toQml(const RunReport& report);
QVariant toQml(const LastBackup& last);
QVariant toQml(const LastCheck& last);
QVariant toQml(const YearBox& box);
QVariant toQml(const std::vector<YearBox>& boxes);
QVariant toQml(const Schedule& schedule);
QVariant toQml(const BackupCheck::Changed& changed);
QVariant toQml(const BackupCheck::Report& report);
QVariant toQml(const BackupOptions& options);
QVariant toQml(const DriveSlot& slot);
QVariant toQml(const FilesReport& report);
QVariant toQml(const HistoryEntry::Skipped& skipped);
QVariant toQml(const HistoryEntry& entry);
QVariant toQml(const std::vector<HistoryEntry>& entries);
QVariant toQml(const SteadScene& scene);
QVariant toQml(const ResumeCounts& counts);

// An absent value is invalid (QML reads `undefined`); a present one converts as itself.
// Declared after every overload it may call.
template <class T>
QVariant toQml(const std::optional<T>& value) {
    return value ? toQml(*value) : QVariant();
}

// What QML writes back: the map toQml gives, else a text saying what is wrong with it (not
// a map, a key missing, unknown or of the wrong kind, a number out of its range, a name
// that is no case).
std::expected<Schedule, QString> scheduleFromQml(const QVariant& value);
std::expected<BackupOptions, QString> optionsFromQml(const QVariant& value);
// Whether a window's write means "none": undefined or null.
bool isNone(const QVariant& value);
// A window's date: none for undefined or null, else the QDateTime it holds, or a text
// saying it is no date.
std::expected<std::optional<larkspur::Date>, QString> dateFromQml(const QVariant& value);

}  // namespace orrery::qml
