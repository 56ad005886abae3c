#pragma once
// The port to the files backup's state between runs: the files catalog of each backup (by
// its identifier), the one ledger of downloaded cloud items, and the notes of the files a
// run is about to place until the catalog that records them is saved.
//
// Synchronous, called from the run's thread only. Reading never fails: a missing or
// damaged file reads as empty. Saving the catalog or the ledger never throws either; a
// failed save keeps the old file.
#include "OrreryCore/files/FilesCatalog.h"
#include "OrreryCore/files/PulledLedger.h"

#include <string>
#include <utility>
#include <vector>

namespace orrery {

class FilesStateStoring {
public:
    virtual ~FilesStateStoring() = default;

    // The backup's catalog to start a run from. A damaged file is first set aside, so
    // that the saves of the run cannot replace what it held.
    virtual FilesCatalog catalogToSave(const std::string& backupId) const = 0;
    // The ledger to start a run from, a damaged file set aside in the same way.
    virtual PulledLedger ledgerToSave() const = 0;

    // Whether the catalog reached its file.
    virtual bool saveCatalog(const std::string& backupId, const FilesCatalog& catalog) const = 0;
    virtual void saveLedger(const PulledLedger& ledger) const = 0;

    // Notes, durably, a file about to be placed on the drive with the entry the catalog
    // will hold for it. Throws when the note could not be made, so that the file is not
    // placed unnoted.
    virtual void notePlacing(const std::string& backupId, const std::string& drivePath,
                             const FilesCatalog::Entry& entry) const = 0;
    // The noted files, in the order noted.
    virtual std::vector<std::pair<std::string, FilesCatalog::Entry>> placed(const std::string& backupId) const = 0;
    // Forgets the notes, once the catalog holding their files is saved.
    virtual void clearPlaced(const std::string& backupId) const = 0;
};

}  // namespace orrery
