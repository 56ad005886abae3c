#pragma once
// A finished run's stop reason and counts as one JSON object, as the programs that make a
// whole run in a child process print them for the process that started it.
#include "LarkspurKit/Json.h"
#include "OrreryCore/model/RunReport.h"

namespace orrery::reliability {

inline larkspur::Json runCounts(const RunReport& report) {
    larkspur::Json out = larkspur::Json::object();
    if (report.stop) out["stop"] = *report.stop;
    else out["stop"] = nullptr;
    out["planned"] = report.planned;
    out["copied"] = report.copied;
    out["alreadyThere"] = report.alreadyThere;
    out["leftoverParts"] = report.leftoverParts;
    out["foundOnDrive"] = report.foundOnDrive;
    out["skipped"] = static_cast<int64_t>(report.skipped.size());
    out["conflicts"] = report.conflicts;
    return out;
}

}  // namespace orrery::reliability
