#pragma once
// The one sentence each App Shortcut answers with, chosen from the facts the shortcut
// gathers.
#include <optional>
#include <string>
#include <vector>

namespace orrery::ShortcutReply {

struct Reply {
    bool starts = false;  // the shortcut must now start a manual backup
    std::string line;     // the sentence to answer with

    friend bool operator==(const Reply&, const Reply&) = default;
};

// Back Up Now: already running; else, when a backup cannot start (`started` false), the
// `reason` as given; else start and say so.
Reply start(bool running, bool started, std::string reason);

// Stop Backup: whether the shortcut did stop a running backup or check.
Reply stop(bool stopped);

// Current Backup: the running backup's status line as it is (even empty), or that none runs.
std::string status(std::optional<std::string> line);

// Last Backup: the lines as one block, each ending in a full stop (added also after
// another mark), one blank between them; empty for no lines.
std::string join(const std::vector<std::string>& lines);

}  // namespace orrery::ShortcutReply
