#pragma once
// The backup settings the user chooses: the folder layout, hidden photos, the Removed
// folder, and whether scheduled runs may download photos kept only in the cloud.
#include "LarkspurKit/JsonFwd.h"
#include "OrreryCore/model/Layout.h"

namespace orrery {

using larkspur::Json;

struct BackupOptions {
    LayoutKind layout = LayoutKind::yearThenAlbum;
    bool includeHidden = false;       // hidden photos are backed up too
    bool removedFolder = false;       // files of photos deleted in the library move to the Removed folder
    bool scheduledDownloads = true;   // scheduled runs may download photos kept only in the cloud
    bool avoidLimitedNetwork = true;  // scheduled runs do not download over a limited network

    // The options until the user changes one.
    static const BackupOptions standard;

    // Whether a run may download from the cloud: a run started by hand always may; a
    // scheduled one when scheduled downloads are on, and not on a limited network when
    // those are to be avoided.
    bool mayDownload(bool scheduled, bool limited) const;

    friend bool operator==(const BackupOptions&, const BackupOptions&) = default;
};

inline constexpr BackupOptions BackupOptions::standard{};

// Every key is written, in field order. Reading takes a missing or null key as its
// standard value, so options stored before a key existed keep their other choices; a
// value of the wrong type or an unknown layout fails.
void to_json(Json& json, const BackupOptions& options);
void from_json(const Json& json, BackupOptions& options);

}  // namespace orrery
