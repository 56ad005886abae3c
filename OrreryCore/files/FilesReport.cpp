/*
 * Writes a run's report to JSON and reads it back, both directions using the same nine member
 * names, so a renamed member has to change in both functions.
 */
#include "OrreryCore/files/FilesReport.h"

#include "LarkspurKit/Json.h"

namespace orrery {

namespace json = larkspur::json;

void to_json(larkspur::Json& out, const FilesReport& r) {
    json::put(out, "copied", r.copied);
    json::put(out, "alreadyThere", r.alreadyThere);
    json::put(out, "gone", r.gone);
    json::put(out, "downloaded", r.downloaded);
    json::put(out, "evicted", r.evicted);
    json::put(out, "waiting", r.waiting);
    json::put(out, "left", r.left);
    json::put(out, "skipped", r.skipped);
    json::put(out, "stop", r.stop);
}

void from_json(const larkspur::Json& in, FilesReport& r) {
    // The whole report is built before it is assigned, so a read that throws leaves r as it was.
    // Designated initialisers must follow the struct's declaration order. Only the stop is read as
    // optional.
    r = FilesReport{
        .copied = json::required<int64_t>(in, "copied"),
        .alreadyThere = json::required<int64_t>(in, "alreadyThere"),
        .gone = json::required<int64_t>(in, "gone"),
        .downloaded = json::required<int64_t>(in, "downloaded"),
        .evicted = json::required<int64_t>(in, "evicted"),
        .waiting = json::required<int64_t>(in, "waiting"),
        .left = json::required<int64_t>(in, "left"),
        .skipped = json::required<std::vector<std::string>>(in, "skipped"),
        .stop = json::optional<StopReason>(in, "stop"),
    };
}

}  // namespace orrery
