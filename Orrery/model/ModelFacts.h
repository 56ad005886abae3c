#pragma once
// What the model's rules (ModelRules.h) read: the state of each concern and the few plain
// fields of the hub, as one record. Each entry points at the state its owner keeps, so the
// record is filled once, when the hub is made, and the rules always read the state as it is
// at the call without copying it each turn; the owners fill their own part (each concern's
// fill()). A test builds one over values of its own, without a model. Every pointer is set
// and outlives the rules that read it. Main thread only.
#include "Orrery/model/ModelRecords.h"
#include "Orrery/runtime/WallClock.h"
#include "OrreryCore/catalog/HistoryEntry.h"
#include "OrreryCore/catalog/LastCheck.h"
#include "OrreryCore/destination/DriveSlot.h"
#include "OrreryCore/files/FilesReport.h"
#include "OrreryCore/model/Calendar.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/PhotoSource.h"
#include "OrreryCore/model/RunReport.h"
#include "OrreryCore/plan/BackupOptions.h"
#include "OrreryCore/plan/RunPreview.h"
#include "OrreryCore/run/RunPolicy.h"
#include "OrreryCore/run/RunProgress.h"
#include "OrreryCore/run/RunSettings.h"
#include "OrreryCore/run/Schedule.h"
#include "OrreryCore/texts/YearBox.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orrery::hub {

// Why a drive whose folder may be there shows no facts: it has not answered its first look
// yet, or a look at it has been out for long.
enum class DriveQuiet { reading, notAnswering };

// Why a drive that is mounted shows no facts: the backup record in its folder cannot be read
// (`why`, the reader's reason), or the folder is missing from a disk that is there.
struct DriveThere {
    enum class Kind { recordUnreadable, folderMissing };
    Kind kind;
    std::string why;
    friend bool operator==(const DriveThere&, const DriveThere&) = default;
};

struct ModelFacts {
    using Access = LivePhotoSource::Access;
    using Path = std::filesystem::path;

    // The photo library (LibraryFacts).
    const Access* access = nullptr;
    const std::optional<LibraryCounts>* counts = nullptr;
    const std::optional<std::string>* missing = nullptr;
    // The library's folder while its disk does not answer.
    const std::optional<std::string>* librarySilent = nullptr;
    // What the missing folder holds now and what the last backup found there.
    const std::optional<int64_t>* missingItems = nullptr;
    const std::optional<int64_t>* missingFound = nullptr;
    const std::vector<YearBox>* years = nullptr;
    const std::vector<std::string>* recent = nullptr;

    // The destination and its drive (Destination).
    const std::optional<Path>* destination = nullptr;
    const std::string* driveName = nullptr;
    const std::optional<DriveUse>* driveUse = nullptr;
    const std::optional<DriveQuiet>* driveQuiet = nullptr;
    const std::optional<DriveThere>* driveThere = nullptr;
    const Facts* facts = nullptr;
    const std::optional<int64_t>* driveFree = nullptr;
    const int64_t* driveUnit = nullptr;
    const std::optional<std::string>* folderLine = nullptr;
    const bool* sameDisk = nullptr;
    const std::optional<int64_t>* backupBytes = nullptr;
    const std::optional<LastBackup>* lastBackup = nullptr;
    const std::optional<DriveSlot>* otherDrive = nullptr;
    // The backup remembered for a folder; it is the destination's when its path is.
    const std::optional<BackupRef>* backupRef = nullptr;
    // Whether the remembered second drive is plugged in: a look at the file system at the
    // call, so not a field.
    std::function<bool()> otherDriveHere;

    // The photos run (PhotosRun).
    const std::optional<RunProgress>* progress = nullptr;
    const std::optional<RunReport>* report = nullptr;
    // A run of this model set the report, even to none.
    const bool* reportSet = nullptr;
    const bool* paused = nullptr;
    const bool* stopping = nullptr;
    const int64_t* shownPercent = nullptr;
    const std::optional<double>* timeLeft = nullptr;
    const std::optional<RunPreview>* preview = nullptr;
    const std::optional<RunPreview>* lastPlan = nullptr;
    const bool* exportFailed = nullptr;
    const std::vector<std::string>* runRecent = nullptr;
    const std::shared_ptr<RunSettings>* settings = nullptr;

    // The files run (FilesRun).
    const std::set<std::string>* fileSources = nullptr;
    const std::set<std::string>* filesRefused = nullptr;
    const std::optional<FilesReport>* filesReport = nullptr;
    const bool* filesRunning = nullptr;

    // The check (Checking).
    const std::optional<orrery::Check>* check = nullptr;
    const std::optional<LastCheck>* lastCheck = nullptr;

    // The schedule (Scheduling).
    const orrery::Schedule* schedule = nullptr;
    const std::optional<RunPolicy::Wait>* waiting = nullptr;
    // The date the nightly schedule counts from when no backup is later.
    const std::optional<larkspur::Date>* nightlySince = nullptr;

    // The hub's own: the options, the history, the backup a window drawn without a live
    // backup shows, the photo source, and the clock and calendar texts count dates by.
    const BackupOptions* options = nullptr;
    const std::vector<HistoryEntry>* history = nullptr;
    const std::optional<std::string>* renderBackupId = nullptr;
    const std::shared_ptr<PhotoSource>* source = nullptr;
    const WallClock* clock = nullptr;
    const Calendar* calendar = nullptr;
};

// The identifier of the backup remembered for `destination`: none when the remembered one
// is another folder's.
std::optional<std::string> rememberedFor(const std::optional<BackupRef>& ref,
                                         const std::optional<std::filesystem::path>& destination);

// The backup of `destination`: the one remembered for it, else the one its record
// (`facts.info`) names. Only one folder is remembered, the last that ran; a folder taken
// again after another one ran is still its own backup's, and its history and last run are
// that backup's.
std::optional<std::string> backupOf(const std::optional<BackupRef>& ref,
                                    const std::optional<std::filesystem::path>& destination, const Facts& facts);

// The date the nightly schedule counts from: the later of the last backup and the date it
// was switched on.
std::optional<larkspur::Date> slotAnchor(const std::optional<larkspur::Date>& nightlySince,
                                         std::optional<larkspur::Date> lastBackup);

// The finished check offers files to copy again that no run was asked to copy.
bool offersCopyAgain(const std::optional<orrery::Check>& check);

}  // namespace orrery::hub
