#pragma once
// What one photos run is told: its layout and options, its pacing, its room floors and
// the identity record it writes.
#include "LarkspurKit/Date.h"
#include "OrreryCore/catalog/BackupInfo.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/LibraryTraits.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orrery {

using namespace std::chrono_literals;

// The waits before the retries of a job that failed in a retryable way: the n-th such
// failure of a job is followed by delays[n-1] and a new attempt; the failure after the
// last delay ends the job.
struct RetryRule {
    std::vector<std::chrono::milliseconds> delays{5s, 30s, 120s};
};

struct RunSettings {
    // The layout of the backup; its calendar gives the year landed files count under.
    Layout layout;
    // Files of photos deleted from Photos move to the dated Removed folder.
    bool removedFolder = false;
    // Hidden photos are backed up too.
    bool includeHidden = false;
    // When present only these assets are planned (an empty set plans none).
    std::optional<std::set<std::string>> only;
    // Resources may be downloaded from iCloud; the startup disk's room is then watched.
    bool network = true;
    // Jobs in flight at once (the state machine uses at least 1).
    int64_t atOnce = 3;
    RetryRule retry;
    // A commit batch is flushed at this many finished jobs, this many bytes, or this long
    // after its first job joined it.
    int64_t batchFiles = 64;
    int64_t batchBytes = 67'108'864;
    std::chrono::milliseconds batchWait = 1s;
    // Bytes that must stay free on the drive.
    int64_t floor = 1'073'741'824;
    // The date of the run; names the dated Removed folder.
    Date runDate;
    // How long the run waits for the network before it stops with `offline`.
    std::chrono::milliseconds offlineWait = 600s;
    // Free bytes that must remain on the startup disk while the run may download.
    int64_t startupFloor = 5'000'000'000;
    // The startup disk's free bytes; when empty or answering none, its room is unlimited.
    std::function<std::optional<int64_t>()> startupFree;
    // Written as "Backup info/backup.json" at the start of the run when present.
    std::optional<BackupInfo> info;
    // The catalog was restored from the copy on the drive before this run.
    bool catalogTakenBack = false;
    // More removals than usual are held back instead of carried out.
    bool removalBrake = true;
    // How many missing files the user approved to copy again.
    std::optional<int64_t> missingApproved;
    // What the library can hold and the file sources offered on this computer, by their
    // folder names: the README on the drive speaks of those.
    LibraryTraits library;
    std::vector<std::string> fileSources{"iCloud Drive", "Desktop", "Documents"};

    // Settings with every default but the two given.
    RunSettings(Layout layout, Date runDate) : layout(std::move(layout)), runDate(runDate) {}
};

}  // namespace orrery
