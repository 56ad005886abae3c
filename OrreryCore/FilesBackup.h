#pragma once
// The files backup: copies the plain files of a file source into the source's folder on
// the backup drive, keeps the files catalog of what it copied, and owns the rules that work
// on that catalog and on the ledger of downloaded cloud items.
//
// Paths and names compare under canonical equivalence (their NFC forms), never as raw
// bytes; clashes on the drive are found by name key (foldedName).
#include "OrreryCore/Drive.h"
#include "OrreryCore/FileSource.h"
#include "OrreryCore/FilesCatalog.h"
#include "OrreryCore/FilesReport.h"
#include "OrreryCore/PulledLedger.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orrery::FilesBackup {

// The free bytes a download must leave on the volume it lands on.
inline constexpr int64_t floor = 5'000'000'000;

// The path on the drive of every given path (a listing's relative paths): a path with a
// live entry of the source keeps that entry's key; a new one gets "<source>/<folders>/<name>"
// with every component made drive-safe and, when its name key is taken by any key of the
// catalog or by a path given before it in ascending order, " (n)" before the extension of
// its last component, from 2 on.
std::map<std::string, std::string> drivePaths(const std::vector<std::string>& paths, const std::string& source,
                                              const FilesCatalog& catalog);

// The listed files by item, keyed by the item's NFC form (so in the order a run takes
// them), each item's files in listing order.
std::map<std::string, std::vector<SourceFile>> filesByItem(const std::vector<SourceFile>& files);

// Hands back every item the ledger lists under the source's name, removing each one whose
// hand-back worked; those that fail stay. How many were handed back. Never fails and
// does not save the ledger.
int64_t evictLeftovers(FileSource& source, PulledLedger& ledger);

// Moves the drive copy of every gone entry of the source to "Removed from " + its key,
// under the plain name or the first free of " (2)" to " (1000)", and removes the entry;
// an entry whose copy is no longer on the drive is removed without counting, and one that
// finds no free name stays. How many copies moved. Any other failure ends the move with
// it, the entries handled before it staying removed.
int64_t moveGone(const std::string& source, DriveWriter& drive, FilesCatalog& catalog);

}  // namespace orrery::FilesBackup
