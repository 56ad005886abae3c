#pragma once
// The record files of a backup: their names and builders. Everything here is pure: the
// builders return bytes or text, and the run writes them through the drive port.
#include "LarkspurKit/Csv.h"
#include "OrreryCore/model/Calendar.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/LibraryTraits.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orrery::BackupFiles {

inline constexpr std::string_view info = "Backup info/backup.json";
inline constexpr std::string_view catalog = "Backup info/catalog.sqlite";
inline constexpr std::string_view checksumsName = "Backup info/checksums.sha256";
inline constexpr std::string_view manifestName = "Backup info/manifest.csv";
inline constexpr std::string_view readmeName = "Backup info/README.txt";
inline constexpr std::string_view details = "Photo details.csv";

// Whether a file name is a photo-details file name: "Photo details.csv", or
// "Photo details (n).csv" with n one or more decimal digits; exact, case included.
bool isDetailsFile(std::string_view name);
// Whether a name begins with ".".
bool isDotName(std::string_view name);

// The word for what an asset is ("Photo", "Live Photo", "Slo-mo", ...).
std::string kind(const AssetDetails& details);

// A date's cell, "yyyy-MM-dd HH:mm:ss" in the calendar's time zone; empty when absent.
using DateFormatter = std::function<std::string(std::optional<Date>)>;
DateFormatter dateFormatter(const Calendar& calendar);

// The UTF-8 byte-order mark and the CSV text of the rows.
std::string csvData(const std::vector<larkspur::Csv::Row>& rows);

// The 6 cells of one file's manifest row.
larkspur::Csv::Row manifestRow(const CatalogEntry& entry, const CatalogFile& file, const DateFormatter& formatter);

// One file of an entry; both point into the catalog, which must stay as it is while they
// are used.
using FileRow = std::pair<const CatalogEntry*, const CatalogFile*>;
// Every file of every entry, set-aside files included, ascending by the canonically
// composed form of its path, code point by code point; files of equal paths in catalog order.
std::vector<FileRow> fileRows(const std::map<std::string, CatalogEntry>& catalog);

// The bytes of manifest.csv: every file of every entry, set-aside files included,
// sorted by path.
std::string manifest(const std::map<std::string, CatalogEntry>& catalog, const Calendar& calendar);
// The same from the catalog's rows in fileRows() order.
std::string manifestOfRows(const std::vector<FileRow>& rows, const Calendar& calendar);
// The bytes of "Photo details.csv": the same rows with each photo's details.
std::string photoDetails(const std::map<std::string, CatalogEntry>& catalog, const Calendar& calendar);

// The README of the backup folder, in plain ASCII, lines ended by a line feed. It speaks
// of what the library can hold (no edits, Live Photos or hiding for a plain folder) and
// of the file sources offered, by their folder names.
std::string readme(LayoutKind layout, std::string_view appName, const LibraryTraits& library = {},
                   const std::vector<std::string>& fileSources = {"iCloud Drive", "Desktop", "Documents"});

}  // namespace orrery::BackupFiles
