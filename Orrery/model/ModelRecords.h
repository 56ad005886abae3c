#pragma once
// The records the central model publishes or derives that belong to no engine concern: its
// facts about the destination, the last backup, the check, the status sentence, what the
// main window shows and what is going on. Kept apart from the model so that what reads them
// (the values the windows bind to) does not need the model itself.
#include "LarkspurKit/Date.h"
#include "LarkspurKit/JsonFwd.h"
#include "OrreryCore/catalog/BackupCheck.h"
#include "OrreryCore/catalog/BackupInfo.h"
#include "OrreryCore/destination/DriveUse.h"
#include "OrreryCore/model/Activity.h"
#include "OrreryCore/model/JobCarry.h"
#include "OrreryCore/model/Layout.h"
#include "drive-and-files/VolumeFacts.h"
#include "photos-source/LivePhotoSource.h"
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace orrery {

// The backup identity remembered for a folder.
struct BackupRef {
    std::string path;
    std::string id;
    friend bool operator==(const BackupRef&, const BackupRef&) = default;
};

// The volume a backup's record was last seen on, and the name the drive had there: a
// folder of that backup on another volume is not its drive, and a drive that has gone
// keeps its name.
struct DriveVolume {
    VolumeFacts::Identity volume;
    std::string name;
    friend bool operator==(const DriveVolume&, const DriveVolume&) = default;
};

// The last complete backup of the drive.
struct LastBackup {
    larkspur::Date date;
    int64_t added = 0;
    friend bool operator==(const LastBackup&, const LastBackup&) = default;
};

// What the destination's record and the local catalog say.
struct Facts {
    std::optional<BackupInfo> info;
    std::optional<std::filesystem::path> catalog;
    std::optional<LayoutKind> layout;
    std::optional<JobCarry> carry;
    // The catalog was read and lists no file: the backup holds nothing to check yet.
    bool catalogEmpty = false;
    friend bool operator==(const Facts&, const Facts&) = default;
};

// What the main window shows.
struct Screen {
    struct NoAccess {
        LivePhotoSource::Access access;
        friend bool operator==(const NoAccess&, const NoAccess&) = default;
    };
    struct Unusable {
        std::string driveName;
        DriveUse::Reason reason;
        friend bool operator==(const Unusable&, const Unusable&) = default;
    };
    struct NoDrive { friend bool operator==(const NoDrive&, const NoDrive&) = default; };
    struct Ready { friend bool operator==(const Ready&, const Ready&) = default; };
    std::variant<NoAccess, Unusable, NoDrive, Ready> value;
    friend bool operator==(const Screen&, const Screen&) = default;
};

// Check My Backup, running or done.
struct Check {
    struct Running {
        int64_t done = 0;
        int64_t total = 0;
        friend bool operator==(const Running&, const Running&) = default;
    };
    struct Done {
        BackupCheck::Report report;
        int64_t copyable = 0;  // catalogued files Copy Again would take out of the catalog
        bool queued = false;    // they are queued for the next backup
        // Of `copyable`, those the changed files alone take out: what Copy Again is left to
        // do once a run has put every missing file back.
        int64_t copyableChanged = 0;
        friend bool operator==(const Done&, const Done&) = default;
    };
    std::variant<Running, Done> value;
    static Check running(int64_t done, int64_t total) { return {Running{done, total}}; }
    static Check done(BackupCheck::Report report, int64_t copyable, bool queued, int64_t copyableChanged = 0) {
        return {Done{std::move(report), copyable, queued, copyableChanged}};
    }
    bool isRunning() const { return std::holds_alternative<Running>(value); }
    friend bool operator==(const Check&, const Check&) = default;
};

// The status sentence every surface shows, with its progress state.
struct Foot {
    std::string line;
    bool busy = false;                 // a photos run, a files run or a check is going on
    std::optional<double> value;       // fraction done, 0...1; absent: indeterminate or none
    std::optional<std::string> pause;  // title of the pause/resume button
    std::optional<std::string> note;   // a second, smaller line
    bool enabled = false;              // Back Up Now is offered
    std::optional<std::string> label;  // accessibility label of the progress indicator
    friend bool operator==(const Foot&, const Foot&) = default;
};

void to_json(larkspur::Json& json, const BackupRef& ref);
void from_json(const larkspur::Json& json, BackupRef& ref);
void to_json(larkspur::Json& json, const DriveVolume& known);
void from_json(const larkspur::Json& json, DriveVolume& known);
void to_json(larkspur::Json& json, const LastBackup& last);
void from_json(const larkspur::Json& json, LastBackup& last);

namespace VolumeFacts {
// A volume as remembered: its UUID (left out when none) and its device.
void to_json(larkspur::Json& json, const Identity& volume);
void from_json(const larkspur::Json& json, Identity& volume);
}  // namespace VolumeFacts

}  // namespace orrery
