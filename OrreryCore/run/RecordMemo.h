#pragma once
// What a closing learned of the record files, kept for the next closing of the same backup
// in this process, so that a run that changed nothing neither makes nor hashes again the
// records it would only find already on the drive.
//
// A closing that wrote or found every record at its own name, in a run that changed the
// catalog in no way (no change tried by this process, none by another: the store's settled
// state when the catalog was loaded is still its state at the end), keeps for each record
// its hash and the settled stamp of its file on the drive as this drive hashed or found it,
// with what beside the catalog the texts are made from (the layout, calendar and month
// names, the catalog's layout, the application's name). The next closing takes a record as
// found, with what it would have found, only while all of that still stands: the catalog in
// the same settled state as then (so the catalog the run holds is the one loaded, and the
// texts made from it are the texts made then), the same settings, the own map holding the
// same hash at the record's own name, and the file at that name with the same stamp. Any
// doubt makes the record the usual way.
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/catalog/CatalogStoring.h"
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/run/RecordWriter.h"
#include "OrreryCore/run/RunSettings.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orrery {

class RecordMemo {
public:
    // `atLoad`: the store's settled state taken just before the run loaded its catalog.
    RecordMemo(DriveReader& drive, CatalogStoring& store, const Catalog& catalog, std::string settings,
               std::optional<CatalogStoring::SettledState> atLoad);

    // What, beside the catalog's entries and database, the record texts are made from.
    static std::string settingsOf(const RunSettings& settings, LayoutKind catalogLayout, std::string_view appName);

    // The hash of the record at `path` when the closing may take it as found at its own
    // name: it would make the same bytes and find them there. None otherwise.
    std::optional<std::string> unchanged(const std::string& path);

    // After the last record: keeps what this closing proved for the next one, or forgets
    // what the backup had kept when the run changed the catalog.
    void keep(const RecordWriter& records);

private:
    struct Record {
        std::string sha256;
        std::string stamp;  // the file's settled stamp on the drive
    };
    struct Kept {
        std::string settings;
        std::string version;  // of the store's settled state
        std::map<std::string, Record> records;
    };

    DriveReader& drive_;
    CatalogStoring& store_;
    const Catalog& catalog_;
    std::string settings_;
    std::optional<CatalogStoring::SettledState> atLoad_;
    std::optional<Kept> kept_;  // what the closing before kept, when it still may hold
};

}  // namespace orrery
