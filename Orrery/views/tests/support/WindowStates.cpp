/*
 * Builds a backup model as it stands at one named moment, so that windows can be drawn and tested
 * without a real drive or photo library. A static table pairs each name with a function that
 * writes the state into a finished model, mostly through ModelProbe. The constructor finds the
 * row, sets the fake ports to agree with it, builds the model over them and runs the function
 * last. Ports and row must agree, because a model that asks its ports again could otherwise lose
 * the state just set.
 */
#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ModelProbe.h"

#include "LarkspurKit/Json.h"
#include "testing/model/AtOnceWorkers.h"
#include "testing/model/NoAwake.h"
#include "testing/model/NoTimer.h"
#include "OrreryCore/texts/Words.h"
#include "testing/ScriptedPhotoSource.h"
#include "testing/SwitchedNetworkWatch.h"

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

namespace orrery::views::test {
namespace {

using Access = BackupModel::Access;
using Path = std::filesystem::path;
using Arrange = std::function<void(BackupModel&, const Path& home)>;

// A usable backup folder, "Orrery backup" on the drive "Photos Drive", judged and measured.
void ready(BackupModel& model, const Path& home) {
    // The folder is really made, inside the temporary home. States that need a backup folder call
    // this first and then change what differs: full-drive, for one, must set its free room after
    // the 800 GB set here.
    const Path folder = home / "Photos Drive" / "Orrery backup";
    std::filesystem::create_directories(folder);
    ModelProbe(model).setAccess(Access::allowed);
    ModelProbe(model).setDestination(folder);
    ModelProbe(model).setDriveName("Photos Drive");
    ModelProbe(model).setDriveUse(DriveUse::usable());
    ModelProbe(model).setDriveFree(int64_t{800'000'000'000});
}

// Shared by the full-drive row and the fake disks, so that a fresh look at the drive finds the
// same 150 MB and not the other states' 800 GB.
constexpr int64_t fullDriveFree = 150'000'000;

// Files and bytes both stand at three tenths: 1,200 of 4,000 files and 3.6 of 12 GB.
RunProgress copying() {
    return RunProgress{.sequence = 40, .phase = RunProgress::Phase::copying, .filesDone = 1'200, .filesTotal = 4'000,
                       .bytesDone = 3'600'000'000, .bytesTotal = 12'000'000'000};
}

// The states in gallery order, each from the model as it is made.
const std::vector<std::pair<std::string, Arrange>>& arrangements() {
    static const std::vector<std::pair<std::string, Arrange>> list{
        {"no-access", [](BackupModel& m, const Path&) { ModelProbe(m).setAccess(Access::denied); }},
        {"no-drive", [](BackupModel& m, const Path&) { ModelProbe(m).setAccess(Access::allowed); }},
        {"ready", ready},
        {"copying",
         [](BackupModel& m, const Path& home) {
             ready(m, home);
             ModelProbe(m).setProgress(copying());
             ModelProbe(m).setShownPercent(hub::PhotosRun::percentShown(copying()));
         }},
        {"paused",
         [](BackupModel& m, const Path& home) {
             ready(m, home);
             RunProgress held = copying();
             // A pause is set in two places, here in the run's progress and below on the model;
             // the percent stays that of the copying state.
             held.held = true;
             ModelProbe(m).setProgress(held);
             ModelProbe(m).setShownPercent(hub::PhotosRun::percentShown(copying()));
             ModelProbe(m).setPaused(true);
         }},
        {"check",
         [](BackupModel& m, const Path& home) {
             ready(m, home);
             ModelProbe(m).setCheck(BackupModel::Check::running(2'500, 4'000));
         }},
        {"done",
         [](BackupModel& m, const Path& home) {
             ready(m, home);
             ModelProbe(m).setReport(RunReport{.planned = 4'000, .copied = 4'000});
             // Dated by the clock the model itself is given, so the backup is no older on a later
             // day's run.
             m.drive()->setLastBackup(BackupModel::LastBackup{.date = WindowState::now(), .added = 4'000});
         }},
        {"problem",
         [](BackupModel& m, const Path& home) {
             ready(m, home);
             ModelProbe(m).setReport(RunReport{.stop = StopReason::failed("The drive stopped answering."), .planned = 4'000,
                                   .copied = 1'200});
         }},
        {"full-drive",
         [](BackupModel& m, const Path& home) {
             ready(m, home);
             ModelProbe(m).setDriveFree(fullDriveFree);
             ModelProbe(m).setReport(RunReport{.stop = StopReason::driveFull(), .planned = 4'000, .copied = 2'730});
         }},
        {"check-findings",
         [](BackupModel& m, const Path& home) {
             ready(m, home);
             m.drive()->setLastBackup(BackupModel::LastBackup{.date = WindowState::now(), .added = 4'000});
             // The counts add up to the last backup's 4,000 files: 3,997 in order, 2 missing and 1
             // changed.
             const BackupCheck::Report found{
                 .ok = 3'997,
                 .missing = {"2024/Summer/IMG_2041.heic", "2024/Summer/IMG_2042.heic"},
                 .changed = {{.path = "2023/Winter/IMG_0117.jpg",
                              .sha256 = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"}}};
             ModelProbe(m).setCheck(BackupModel::Check::done(found, 3, false, 1));
         }},
    };
    return list;
}

}  // namespace

const std::vector<std::string>& windowStateNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        // Taken from the table, so a new row there is listed here in the same order.
        for (const auto& [name, arrange] : arrangements()) all.push_back(name);
        return all;
    }();
    return names;
}

// That is 20,437 days of 86,400 s after the Unix epoch plus 36,000 s, which makes 10:00 in the UTC
// calendar the model gets.
larkspur::Date WindowState::now() { return larkspur::Date::fromUnix(1'765'792'800); }

WindowState::WindowState(const std::string& name) {
    const auto& list = arrangements();
    const auto found = std::ranges::find(list, name, &std::pair<std::string, Arrange>::first);
    // Thrown before a model is built; the members made so far are destroyed as usual.
    if (found == list.end()) throw std::invalid_argument("no window state named " + name);
    const Calendar calendar{.timeZone = "UTC"};
    // The photos are unreadable in the no-access state however often the window asks, as
    // when the window appears and refreshes; as on this desktop, there are no privacy
    // settings to open.
    libraryAccess_->access = name == "no-access" ? Access::denied : Access::allowed;
    libraryAccess_->settings = false;
    disks_->drive = ModelServices::Verdict{.use = DriveUse::usable(), .volumeName = "Photos Drive"};
    disks_->refusal = "no drive here";
    // The drive's free room, as the full-drive state's drive tells it when asked again.
    disks_->free = name == "full-drive" ? fullDriveFree : int64_t{800'000'000'000};
    disks_->startupRoom = 200'000'000'000;
    surroundings_->calendar = calendar;
    // The model shares the held ports with this state, so a test can change them through the
    // accessors after the model is made.
    ModelServices services{
        .scheduler = scheduler_,
        .workers = workers_,
        // The window's states show disks that answer: each look comes back at once.
        .looks = std::make_shared<AtOnceWorkers>(),
        .clock = WallClock{.now = [] { return now(); }},
        .calendar = calendar,
        .nightlyTimer = std::make_shared<NoTimer>(),
        .awake = std::make_shared<NoAwake>(),
        .notifier = notifier_.notifier(),
        .desktop = calls_.calls(),
        .network = std::make_shared<orrery::test::SwitchedNetworkWatch>(),
        .libraryAccess = libraryAccess_,
        .disks = disks_,
        .windows = windows_,
        .surroundings = surroundings_,
    };
    // Named as the application is, as a window's header shows it.
    const larkspur::OwnerConfig config(
        larkspur::Json{{"CFBundleDisplayName", Words::appName()}, {"LKSpurName", "Larkspur"}});
    auto context = larkspur::AppContext::make("org.example.orrery", larkspur::AccentPair::orrery, config,
                                              {"orrery-views"}, false);
    model_ = std::make_unique<BackupModel>(std::move(context), std::make_shared<orrery::test::ScriptedPhotoSource>(),
                                           std::move(services));
    found->second(*model_, home_.home());
}

// Members go in reverse order, so a model not taken goes first, while the temporary home, the
// recorders and the ports still exist.
WindowState::~WindowState() = default;

}  // namespace orrery::views::test
