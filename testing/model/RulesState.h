/*
 * Keeps one field for each fact and lends their addresses to the rules. modelFacts() gathers the
 * pointers, with a callback for otherDriveHere, and rules() wraps them. A test assigns a field and
 * asks the rules again; nothing has to be rebuilt or told of the change.
 */
#pragma once
// The state the model's rules read, as plain values a test sets, with no model around them.
// It starts as a set-up model that could back up now: access to the photos, the mounted,
// usable drive "Drive" at "/media/me/Drive", a photo source, nothing running or held, and
// the clock at 2025-12-15 00:00 UTC. rules() reads these values as they are at each call;
// the state outlives the rules made from it and is not moved once they are.
#include "Orrery/model/ModelRules.h"

#include "testing/ScriptedPhotoSource.h"

#include <memory>

namespace orrery::test {

struct RulesState {
    using Access = LivePhotoSource::Access;
    using Path = std::filesystem::path;

    Access access = Access::allowed;
    // The optionals from here on start empty, except destination and driveUse, so a test sets just
    // the facts it is about.
    std::optional<LibraryCounts> counts;
    std::optional<std::string> missing;
    std::optional<std::string> librarySilent;
    std::vector<YearBox> years;
    std::vector<std::string> recent;

    std::optional<Path> destination = Path("/media/me/Drive");
    // Not derived from destination: a test that changes the path has to change the name too if the
    // two should agree.
    std::string driveName = "Drive";
    std::optional<DriveUse> driveUse = DriveUse::usable();
    std::optional<hub::DriveQuiet> driveQuiet;
    std::optional<hub::DriveThere> driveThere;
    Facts facts;
    std::optional<int64_t> driveFree;
    // Starts at 1 and not 0: rounding to whole units of 1 changes no size, and dividing by it is
    // defined.
    int64_t driveUnit = 1;
    std::optional<std::string> folderLine;
    bool sameDisk = false;
    std::optional<int64_t> backupBytes;
    std::optional<LastBackup> lastBackup;
    std::optional<DriveSlot> otherDrive;
    std::optional<BackupRef> backupRef;
    // Handed over as a callback that reads this flag, not as an address like the other fields.
    bool otherDriveHere = false;

    std::optional<RunProgress> progress;
    std::optional<RunReport> report;
    bool reportSet = false;
    bool paused = false;
    bool stopping = false;
    int64_t shownPercent = 0;
    std::optional<double> timeLeft;
    std::optional<RunPreview> preview;
    std::optional<RunPreview> lastPlan;
    bool exportFailed = false;
    std::vector<std::string> runRecent;
    // Never null at the start. The zone and the language are fixed, so results do not vary with
    // the machine's own settings.
    std::shared_ptr<RunSettings> settings = std::make_shared<RunSettings>(
        Layout::make(LayoutKind::yearThenAlbum, Calendar{.timeZone = "UTC"}, "en"), larkspur::Date{0});

    std::set<std::string> fileSources;
    std::set<std::string> filesRefused;
    std::optional<FilesReport> filesReport;
    bool filesRunning = false;

    std::optional<Check> check;
    std::optional<LastCheck> lastCheck;

    Schedule schedule;
    std::optional<RunPolicy::Wait> waiting;
    std::optional<larkspur::Date> nightlySince;

    BackupOptions options;
    std::vector<HistoryEntry> history;
    std::optional<std::string> renderBackupId;
    std::shared_ptr<PhotoSource> source = std::make_shared<ScriptedPhotoSource>();
    // 1,765,756,800 is 20,437 days of 86,400 s with nothing left over, hence exactly midnight UTC.
    larkspur::Date now = larkspur::Date::fromUnix(1'765'756'800);
    // Looks `now` up on each call, so a test moves the time by assigning `now`.
    WallClock clock{.now = [this] { return now; }};
    Calendar calendar{.timeZone = "UTC"};

    // Has to be spelled out, since declaring the copy constructor, even as deleted, takes the
    // implicit default constructor away.
    RulesState() = default;
    // The clock reads this state's own time.
    RulesState(const RulesState&) = delete;
    // With the copies deleted and no move declared, moving does not compile either. A state at a
    // new address would leave the clock and the pointers from modelFacts() aimed at the old one.
    RulesState& operator=(const RulesState&) = delete;

    hub::ModelFacts modelFacts() const {
        // Designated initializers must follow the order in which hub::ModelFacts declares its
        // members, so a new fact goes in at its matching place. As the method is const, the
        // addresses are those of const fields: the rules cannot assign to them.
        return {.access = &access,
                .counts = &counts,
                .missing = &missing,
                .librarySilent = &librarySilent,
                .years = &years,
                .recent = &recent,
                .destination = &destination,
                .driveName = &driveName,
                .driveUse = &driveUse,
                .driveQuiet = &driveQuiet,
                .driveThere = &driveThere,
                .facts = &facts,
                .driveFree = &driveFree,
                .driveUnit = &driveUnit,
                .folderLine = &folderLine,
                .sameDisk = &sameDisk,
                .backupBytes = &backupBytes,
                .lastBackup = &lastBackup,
                .otherDrive = &otherDrive,
                .backupRef = &backupRef,
                .otherDriveHere = [this] { return otherDriveHere; },
                .progress = &progress,
                .report = &report,
                .reportSet = &reportSet,
                .paused = &paused,
                .stopping = &stopping,
                .shownPercent = &shownPercent,
                .timeLeft = &timeLeft,
                .preview = &preview,
                .lastPlan = &lastPlan,
                .exportFailed = &exportFailed,
                .runRecent = &runRecent,
                .settings = &settings,
                .fileSources = &fileSources,
                .filesRefused = &filesRefused,
                .filesReport = &filesReport,
                .filesRunning = &filesRunning,
                .check = &check,
                .lastCheck = &lastCheck,
                .schedule = &schedule,
                .waiting = &waiting,
                .nightlySince = &nightlySince,
                .options = &options,
                .history = &history,
                .renderBackupId = &renderBackupId,
                .source = &source,
                .clock = &clock,
                .calendar = &calendar};
    }
    // Rules made by separate calls point at the same fields, so they agree with each other after
    // any change.
    hub::ModelRules rules() const { return hub::ModelRules(modelFacts()); }
};

}  // namespace orrery::test
