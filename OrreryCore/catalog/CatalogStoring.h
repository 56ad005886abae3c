#pragma once
// The port to the database that holds a backup's catalog between runs.
//
// Synchronous; every operation may throw: an error of the store's database (StoreError)
// or of JSON coding (larkspur::DecodingError); lock() fails with DriveError as the drive's
// folder lock does. An implementation serialises its operations itself,
// so any task may call it.
#include "LarkspurKit/BestEffort.h"
#include "OrreryCore/Bytes.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/JobCarry.h"
#include "OrreryCore/model/Layout.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orrery {

class CatalogStoring {
public:
    virtual ~CatalogStoring() = default;

    // The stored catalog; none when no layout was ever stored.
    virtual std::optional<Catalog> load() = 0;
    // The same for a run, which changes it and may hand it back with keep(): a store that
    // keeps the last catalog loaded may hand over that one itself rather than a copy.
    virtual std::optional<Catalog> take() { return load(); }
    // Stores the entry under its asset.id, replacing the previous one.
    virtual void put(const CatalogEntry& entry) = 0;
    // Deletes the entry of an asset (a missing one is no error).
    virtual void remove(const std::string& assetId) = 0;
    // Stores `entry` under its asset.id and deletes the entry of `oldId`, as one change:
    // after a failure either both happened or neither. Implementations with transactions
    // override this; the fallback puts first, so that a failure between the two steps
    // leaves the entry stored twice rather than not at all.
    virtual void moveEntry(const std::string& oldId, const CatalogEntry& entry) {
        put(entry);
        if (oldId != entry.asset.id) remove(oldId);
    }
    // Stores each entry as put does, then the carry as setCarry does when one is given: the
    // files of a batch are saved in one write of the database instead of a write each. A
    // failure of the carry alone is ignored, as a run ignores it. Implementations with
    // transactions override this so that after a failure of an entry none of them is
    // stored; the fallback stores them one by one, leaving those before the failure stored.
    virtual void putBatch(const std::vector<const CatalogEntry*>& entries, const std::optional<JobCarry>& carry) {
        for (const CatalogEntry* entry : entries) put(*entry);
        if (carry) larkspur::bestEffort([&] { setCarry(carry); });
    }
    // Replaces the stored album map.
    virtual void putAlbums(const std::map<std::string, CatalogAlbum>& albums) = 0;
    virtual void setLayout(LayoutKind layout) = 0;
    // Replaces the stored map of the record files the backup wrote.
    virtual void putOwn(const std::map<std::string, std::string>& own) = 0;
    // Notes, before a record is placed at `path`, the SHA-256 of what is placed there, so
    // that load() hands it over in the catalog's `placing` whatever becomes of the process
    // before putOwn records it. The note lasts until the next note for the path, and must
    // be on the medium when this returns: a power cut may keep the placing and lose
    // anything written after it.
    virtual void notePlacing(const std::string& path, const std::string& sha256) = 0;
    // Forgets every entry, the albums, the carry and the recent list; the layout and the
    // own map stay.
    virtual void reset() = 0;
    // A complete copy of the catalog database that opens on its own. It leaves out the own
    // map's record of the copy itself ("Backup info/catalog.sqlite"): a file cannot hold its
    // own hash, and a copy holding the hash of the copy before it would never match the
    // drive, so that every run would write it again. The store keeps that record for load().
    virtual std::vector<std::byte> snapshot() = 0;
    // The same copy handed to `piece` in order, a piece at a time, so that a large catalog
    // need not be held whole in memory. Calling it again without a change in between hands
    // over the same bytes. This fallback hands over snapshot() in one piece.
    virtual void streamSnapshot(const std::function<void(ByteView)>& piece) {
        const std::vector<std::byte> bytes = snapshot();
        piece(bytes);
    }
    // The stored catalog's state as a token that proves it unchanged: a later call gives the
    // same `version` only while nothing, in this process or another, changed the database or
    // replaced it, nor tried to. `catalog` names the database. None when that cannot be told
    // now (a change still in a log, or one too recent for the file's times to tell the next)
    // and by default.
    struct SettledState {
        std::string catalog;
        std::string version;
        friend bool operator==(const SettledState&, const SettledState&) = default;
    };
    virtual std::optional<SettledState> settledState() { return std::nullopt; }
    // The catalog a run took, handed back once the run is done with its entries, when the
    // store is still in the settled state `state` it was in when the catalog was taken and
    // the run changed nothing of it: a store may keep it for the next load. By default it goes.
    virtual void keep(Catalog /*catalog*/, const SettledState& /*state*/) {}
    virtual std::optional<JobCarry> carry() = 0;
    // Stores the carry; none deletes it.
    virtual void setCarry(const std::optional<JobCarry>& carry) = 0;
    // The asset identifiers of the recent photos; empty when none were stored.
    virtual std::vector<std::string> recent() = 0;
    virtual void setRecent(const std::vector<std::string>& assetIds) = 0;

    // Takes the catalog for one run until unlock, as DriveWriter::lockFolder takes the backup
    // folder: two runs sharing a catalog would each write the other's entries. Fails with
    // DriveError other(Words::folderBusy()) while another holder (this one included) has it;
    // the system lets it go when the process ends.
    virtual void lock() = 0;
    // Lets the catalog go. Never fails; nothing when it is not held.
    virtual void unlock() noexcept = 0;
};

}  // namespace orrery
