#pragma once
// The checksum list of the backup's record: the files it names and its line format, the
// one `sha256sum -c` reads ("<hash>  <path>", and for a path holding a line feed or a
// reverse solidus, a leading reverse solidus and the path escaped).
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/catalog/Catalog.h"

#include <string>
#include <vector>

namespace orrery::BackupFiles {

// The lines of checksums.sha256 for files already sorted by path, joined. A path that
// holds a line feed or a reverse solidus is written in the format's escaped form.
std::string checksumLines(const std::vector<const CatalogFile*>& files);
// The files the checksum list names: every file of every entry without `alteredTo`,
// sorted by path. They point into the catalog, which must not change while they are used.
std::vector<const CatalogFile*> checksumFiles(const Catalog& catalog);
// The same from the catalog's file rows in BackupFiles::fileRows order, which is
// nearly always the checksum list's order too.
std::vector<const CatalogFile*> checksumFiles(const std::vector<FileRow>& rows);

}  // namespace orrery::BackupFiles
