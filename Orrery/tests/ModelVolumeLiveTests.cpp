#include "Orrery/tests/EventLoop.h"
#include "Orrery/tests/ModelFixture.h"
#include "testing/model/ModelProbe.h"

#include "OrreryCore/catalog/BackupFiles.h"
#include "testing/TempDir.h"
#include "testing/TmpfsVolume.h"

#include <unistd.h>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* id = "AAAAAAAA-0000-4000-8000-000000000001";

// The backup was made on a drive mounted at /mnt/<name>; the drive now comes back as a
// real tmpfs at /mnt/<name>1, reported by the live volume watcher. On battery the connect
// trigger waits, which shows it was decided without starting a run on a tmpfs.
using ModelVolumeLive = ModelFixture;
using Path = std::filesystem::path;

TEST_F(ModelVolumeLive, ThisBackupMountedElsewhereMovesTheDestinationAndIsConsideredAfterTheSettle) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    const std::string name = "OrreryLive" + std::to_string(::getpid());
    const fs::path saved = fs::path("/mnt") / name / "Backup";
    const fs::path point = fs::path("/mnt") / (name + "1");

    ModelServices all = services();
    all.volumes = VolumeWatch::live();
    BackupModel m(context, nullptr, std::move(all));
    m.drive()->changeDestination(saved);
    ModelProbe(m).setBackupRef(BackupModel::BackupRef{saved.string(), id});
    m.scheduling()->change(Schedule::make(true, false, 2, Schedule::Repeat::daily, 1, 1));
    power.set(Power{.battery = true});
    m.start();

    // The backup is written on a tmpfs first and only then shown at the new mount point,
    // so the watcher never sees the drive without it.
    TempDir dir;
    TmpfsVolume drive(dir / "volume");
    SKIP_UNLESS_MOUNTED(drive);
    writeFile(drive.at / "Backup" / std::string(BackupFiles::info), *BackupInfo::make(id, LayoutKind::byDate).encoded());
    fs::create_directories(point);
    bool moved = false;
    if (::mount(drive.at.c_str(), point.c_str(), nullptr, MS_BIND, nullptr) == 0) {
        moved = spinUntil([&] { return m.drive()->destination() == point / "Backup"; });
        ::umount2(point.c_str(), MNT_DETACH);
    }
    fs::remove_all(point);
    fs::remove_all(saved.parent_path());
    ASSERT_TRUE(moved);
    EXPECT_EQ(m.drive()->backupRef(), (BackupModel::BackupRef{(point / "Backup").string(), id}));
    EXPECT_EQ(defaults().text("destination"), (point / "Backup").string());

    scheduler->advance(29);
    EXPECT_EQ(m.scheduling()->waiting(), std::nullopt);
    scheduler->advance(1);
    EXPECT_EQ(m.scheduling()->waiting(), RunPolicy::Wait::battery);
    EXPECT_EQ(m.scheduling()->held(), RunPolicy::Trigger::connected);
}

}  // namespace
}  // namespace orrery::test
