/*
 * Converts a RunReport to a JSON object and back, one key per field under the field's own name.
 * Fields of richer types, such as the stop reason, the carried work and the skipped items, go
 * through their own conversions. The two functions must stay in step: the reader requires each key
 * except "stop", so a field added to one has to be added to the other.
 */
#include "OrreryCore/model/RunReport.h"

#include "LarkspurKit/Json.h"

namespace orrery {

namespace json = larkspur::json;

// The sums copiedWithCarry and plannedWithCarry have no keys, since they follow from what is
// stored: with 40 carried files and 5 copied, a report read back gives 45 again.
void to_json(larkspur::Json& out, const RunReport& r) {
    // The one field that may be empty, for a run that went to its end; from_json therefore reads
    // it as optional.
    json::put(out, "stop", r.stop);
    json::put(out, "carried", r.carried);
    json::put(out, "downloaded", r.downloaded);
    json::put(out, "planned", r.planned);
    json::put(out, "copied", r.copied);
    json::put(out, "updated", r.updated);
    json::put(out, "alreadyThere", r.alreadyThere);
    json::put(out, "heldBack", r.heldBack);
    json::put(out, "putBack", r.putBack);
    json::put(out, "missingHeld", r.missingHeld);
    json::put(out, "startedFresh", r.startedFresh);
    json::put(out, "conflicts", r.conflicts);
    json::put(out, "moved", r.moved);
    json::put(out, "setAside", r.setAside);
    json::put(out, "removed", r.removed);
    json::put(out, "adopted", r.adopted);
    json::put(out, "missing", r.missing);
    json::put(out, "leftoverParts", r.leftoverParts);
    json::put(out, "foundOnDrive", r.foundOnDrive);
    json::put(out, "keptDetails", r.keptDetails);
    json::put(out, "keptFolders", r.keptFolders);
    json::put(out, "waitingForICloud", r.waitingForICloud);
    json::put(out, "skipped", r.skipped);
    json::put(out, "startupDiskLow", r.startupDiskLow);
}

void from_json(const larkspur::Json& in, RunReport& r) {
    // The new report is built in full before it is assigned, so if reading a key throws, r keeps
    // its former contents. The initializers must follow the declaration order in the struct, and a
    // member left out here would quietly take its default, such as 0.
    r = RunReport{
        .stop = json::optional<StopReason>(in, "stop"),
        .carried = json::required<JobCarry>(in, "carried"),
        .downloaded = json::required<int64_t>(in, "downloaded"),
        .planned = json::required<int64_t>(in, "planned"),
        .copied = json::required<int64_t>(in, "copied"),
        .updated = json::required<int64_t>(in, "updated"),
        .alreadyThere = json::required<int64_t>(in, "alreadyThere"),
        .heldBack = json::required<int64_t>(in, "heldBack"),
        .putBack = json::required<int64_t>(in, "putBack"),
        .missingHeld = json::required<int64_t>(in, "missingHeld"),
        .startedFresh = json::required<bool>(in, "startedFresh"),
        .conflicts = json::required<std::vector<std::string>>(in, "conflicts"),
        .moved = json::required<int64_t>(in, "moved"),
        .setAside = json::required<int64_t>(in, "setAside"),
        .removed = json::required<int64_t>(in, "removed"),
        .adopted = json::required<int64_t>(in, "adopted"),
        .missing = json::required<int64_t>(in, "missing"),
        .leftoverParts = json::required<int64_t>(in, "leftoverParts"),
        .foundOnDrive = json::required<int64_t>(in, "foundOnDrive"),
        .keptDetails = json::required<int64_t>(in, "keptDetails"),
        .keptFolders = json::required<int64_t>(in, "keptFolders"),
        .waitingForICloud = json::required<std::vector<std::string>>(in, "waitingForICloud"),
        .skipped = json::required<std::vector<BackupRunTypes::Skip>>(in, "skipped"),
        .startupDiskLow = json::required<bool>(in, "startupDiskLow"),
    };
}

}  // namespace orrery
