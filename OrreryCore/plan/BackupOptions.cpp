/*
 * Decides whether a run may download, and stores the backup options as JSON in a way that lets
 * older stored options still be read.
 */
#include "OrreryCore/plan/BackupOptions.h"

#include "LarkspurKit/Json.h"

namespace orrery {

namespace json = larkspur::json;

bool BackupOptions::mayDownload(bool scheduled, bool limited) const {
    if (!scheduled) return true;
    if (!scheduledDownloads) return false;
    // With both settings on, a scheduled run on a limited network gets false; with
    // avoidLimitedNetwork off it gets true.
    return !(avoidLimitedNetwork && limited);
}

void to_json(Json& out, const BackupOptions& options) {
    json::put(out, "layout", options.layout);
    json::put(out, "includeHidden", options.includeHidden);
    json::put(out, "removedFolder", options.removedFolder);
    json::put(out, "scheduledDownloads", options.scheduledDownloads);
    json::put(out, "avoidLimitedNetwork", options.avoidLimitedNetwork);
}

void from_json(const Json& in, BackupOptions& options) {
    const BackupOptions& standard = BackupOptions::standard;
    // Replaces the whole object: a key that is missing takes the standard value, not the one
    // options held before the call.
    options = BackupOptions{
        .layout = json::optional<LayoutKind>(in, "layout").value_or(standard.layout),
        .includeHidden = json::optional<bool>(in, "includeHidden").value_or(standard.includeHidden),
        .removedFolder = json::optional<bool>(in, "removedFolder").value_or(standard.removedFolder),
        .scheduledDownloads = json::optional<bool>(in, "scheduledDownloads").value_or(standard.scheduledDownloads),
        .avoidLimitedNetwork = json::optional<bool>(in, "avoidLimitedNetwork").value_or(standard.avoidLimitedNetwork),
    };
}

}  // namespace orrery
