/*
 * Drives the volume watch with scripted mount tables and checks which callbacks come, in which
 * order, and when they must stay away. A test puts a new table in the faked system calls and then
 * signals through an eventfd; the watch reads the table again and its callbacks append to a vector
 * while spinUntil turns the event loop. Unmount warnings take a second path, announced from
 * another thread and delivered through the same loop. The last test uses a real mount instead and
 * needs root.
 */
#include "Orrery/system/VolumeWatch.h"
#include "Orrery/tests/EventLoop.h"

#include "testing/FaultyCalls.h"
#include "testing/RecordingUnmountWarnings.h"

#include "testing/RecordingLog.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

using namespace orrery;
using orrery::test::spinUntil;

namespace {

const std::string root = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n";
const std::string proc = "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n";
const std::string cgroup = "24 22 0:26 / /sys/fs/cgroup rw,nosuid shared:9 - cgroup2 cgroup2 rw\n";
// The table writes a space as the octal escape \040, and the callbacks are expected to give the
// path decoded, as "/media/me/My Drive".
const std::string drive = "50 22 8:17 / /media/me/My\\040Drive rw,nosuid shared:7 - vfat /dev/sdb1 rw\n";
// Same device and mount point as `drive` but another mount id, 51 for 50, and read-only: a remount
// that a comparison of paths alone would miss.
const std::string driveAgain = "51 22 8:17 / /media/me/My\\040Drive ro,nosuid shared:7 - vfat /dev/sdb1 ro\n";
const std::string stick = "60 22 8:33 / /media/me/STICK rw,nosuid shared:8 - exfat /dev/sdc1 rw\n";
const std::string scratch = "61 22 0:70 / /tmp/scratch rw shared:9 - tmpfs tmpfs rw\n";
// Mounts of packaged applications, containers, the desktop portal and the runtime folders.
const std::string notDrives =
    "70 22 7:3 / /snap/core22/1380 ro,nodev shared:30 - squashfs /dev/loop3 ro\n"
    "71 22 0:80 / /var/lib/docker/overlay2/abc/merged rw shared:31 - overlay overlay rw,lowerdir=/a\n"
    "72 22 0:5 / /dev rw,nosuid shared:2 - devtmpfs udev rw\n"
    "73 22 0:81 / /run/user/1000/doc rw,nosuid shared:32 - fuse.portal portal rw\n"
    "74 22 0:82 / /run/user/1000 rw,nosuid shared:33 - tmpfs tmpfs rw\n";

// Volume watches over a scripted mount table whose changes the test signals through an
// eventfd, with recording unmount warnings; every watch records what it hears.
class VolumeWatchTest : public ::testing::Test {
protected:
    VolumeWatchTest() {
        calls->setMountInfo(root + proc + drive);
        volumes = VolumeWatch::over({.calls = calls,
                                     .signal = [this](SystemCalls&) {
                                         // The watch gets a duplicate, so the fixture can close
                                         // `signal` while `volumes` still exists. With EPOLLET
                                         // each write wakes the watch anew, even if the counter
                                         // was not read back to zero.
                                         return MountSignal{.descriptor = ::dup(signal), .events = EPOLLIN | EPOLLET};
                                     },
                                     .warnings = [this] {
                                         auto made = std::make_unique<platform::RecordingUnmountWarnings>();
                                         // The watch owns the object; the bare pointer lets warn()
                                         // reach it, so warn() must not run once a watch has
                                         // ended.
                                         warnings.push_back(made.get());
                                         return made;
                                     }});
    }
    ~VolumeWatchTest() override { ::close(signal); }

    // The callbacks keep a reference to `heard`, so the vector must outlive the watch; the word
    // for the kind is copied into them.
    VolumeWatch::Stop watch(std::vector<std::string>& heard) {
        const auto record = [&heard](std::string what) {
            return [&heard, what](const std::string& path) { heard.push_back(what + " " + path); };
        };
        return volumes.watch(record("mounted"), record("will"), record("unmounted"));
    }

    void change(const std::string& table) {
        // The table goes in before the signal, so a watch woken by it cannot read the old one.
        calls->setMountInfo(table);
        ASSERT_EQ(::eventfd_write(signal, 1), 0);
    }

    // Announces from a thread of its own, as GIO's thread does.
    void warn(const std::string& mountPoint) {
        // Returning after join() means that the announcement was made, not that a callback has
        // run. The calling thread is blocked until then, so announce() must not wait for it.
        std::thread([&] {
            for (auto* each : warnings) each->announce({.mountPoint = mountPoint, .device = "/dev/sdb1"});
        }).join();
    }

    std::shared_ptr<FaultyCalls> calls = std::make_shared<FaultyCalls>();
    int signal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Those of every watch made, each alive while its watch lasts.
    std::vector<platform::RecordingUnmountWarnings*> warnings;
    VolumeWatch volumes;
};

TEST_F(VolumeWatchTest, EachChangeOfTheTableGivesOneCallbackPerRealVolumeAndARemountIsAnUnmountThenAMount) {
    std::vector<std::string> heard;
    auto stop = watch(heard);
    struct Step {
        std::string table;
        std::vector<std::string> adds;
    };
    // Each step is a change from the table before it. The last one also drops /proc and still
    // reports only the tmpfs.
    const std::vector<Step> steps = {
        {root + proc + drive + stick, {"mounted /media/me/STICK"}},
        {root + proc + drive, {"unmounted /media/me/STICK"}},
        {root + proc + driveAgain, {"unmounted /media/me/My Drive", "mounted /media/me/My Drive"}},
        // Pseudo file systems and mounts that are no drive come and go unreported; a tmpfs
        // outside the runtime folders is a volume like any other.
        {root + proc + cgroup + driveAgain, {}},
        {root + proc + cgroup + driveAgain + notDrives, {}},
        {root + proc + driveAgain, {}},
        {root + driveAgain + scratch, {"mounted /tmp/scratch"}},
    };
    std::vector<std::string> expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.table);
        // Steps that report nothing leave `heard` alone, so the wait is for another read of the
        // table; the count must be taken before the change.
        const int reads = calls->count(Call::mountInfo);
        change(step.table);
        ASSERT_TRUE(spinUntil([&] { return calls->count(Call::mountInfo) > reads; }));
        expected.insert(expected.end(), step.adds.begin(), step.adds.end());
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(VolumeWatchTest, AWarningFromItsOwnThreadComesBeforeTheUnmountOfTheSameVolume) {
    std::vector<std::string> heard;
    auto stop = watch(heard);
    // The warning arrives while the watch reads the table that no longer holds the volume.
    calls->setHook([&, armed = true](Call call, const std::string&) mutable {
        if (call == Call::mountInfo && std::exchange(armed, false)) warn("/media/me/My Drive");
        return 0;
    });
    change(root + proc);
    ASSERT_TRUE(spinUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"will /media/me/My Drive", "unmounted /media/me/My Drive"}));
}

TEST_F(VolumeWatchTest, AfterItsStopNoCallbackComesNotEvenForAChangeOrWarningAlreadyOnItsWay) {
    std::vector<std::string> stopped;
    std::vector<std::string> other;
    auto stop = watch(stopped);
    auto stopOther = watch(other);
    warn("/media/me/My Drive");
    change(root + proc + drive + stick);
    // Both events are under way but the loop has not turned since, so they have reached neither
    // vector yet. The other watch hearing both shows that they were delivered and only the stopped
    // one was passed over.
    stop();
    ASSERT_TRUE(spinUntil([&] { return other.size() == 2; }));
    EXPECT_EQ(other, (std::vector<std::string>{"will /media/me/My Drive", "mounted /media/me/STICK"}));
    EXPECT_TRUE(stopped.empty());
    stop();  // a second call does nothing
}

TEST_F(VolumeWatchTest, AStopRunByACallbackEndsTheDeliveryOfTheSameChange) {
    std::vector<std::string> heard;
    VolumeWatch::Stop stop;
    stop = volumes.watch(
        [&](const std::string& path) {
            heard.push_back(path);
            stop();
        },
        [](const std::string&) {}, [](const std::string&) {});
    std::vector<std::string> other;
    auto stopOther = watch(other);
    // Two volumes appear in one change: the first callback stops its watch, so /tmp/scratch never
    // reaches it, while the other watch hears both.
    change(root + proc + drive + stick + scratch);
    ASSERT_TRUE(spinUntil([&] { return other.size() == 2; }));
    EXPECT_EQ(heard, std::vector<std::string>{"/media/me/STICK"});
}

TEST_F(VolumeWatchTest, WithoutTheMountTablesSignalOneErrorIsLoggedAndWarningsStillCome) {
    test::RecordingLog log;
    VolumeWatch blind = VolumeWatch::over(
        {.calls = calls,
         .signal = [](SystemCalls&) {
             errno = EACCES;
             return MountSignal{.descriptor = -1, .events = EPOLLPRI};
         },
         .warnings = [this] {
             auto made = std::make_unique<platform::RecordingUnmountWarnings>();
             warnings.push_back(made.get());
             return made;
         }});
    std::vector<std::string> heard;
    auto stop = blind.watch([&](const std::string& path) { heard.push_back("mounted " + path); },
                            [&](const std::string& path) { heard.push_back("will " + path); },
                            [&](const std::string& path) { heard.push_back("unmounted " + path); });
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].category, "volumes");
    warn("/media/me/My Drive");
    ASSERT_TRUE(spinUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<std::string>{"will /media/me/My Drive"});
}

TEST(VolumeWatchLive, ReportsARealTmpfsMountedAndUnmountedUnderTheTestsFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    test::TempDir dir;
    const std::string point = (dir / "volume").string();
    std::filesystem::create_directory(point);
    std::vector<std::string> heard;
    const auto mine = [&](std::string what) {
        return [&heard, what, point](const std::string& path) {
            // Other mounts may come and go on the running system, so only the test's own path
            // counts.
            if (path == point) heard.push_back(what);
        };
    };
    VolumeWatch volumes = VolumeWatch::live();
    // The watch must stand before the mount: a volume already in the table when watching starts is
    // not reported as mounted.
    auto stop = volumes.watch(mine("mounted"), mine("will"), mine("unmounted"));
    if (::mount("tmpfs", point.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(errno);
    // Kept instead of asserted at once, because a fatal assertion would leave before the unmount
    // and the tmpfs would stay mounted in the temporary folder.
    const bool mounted = spinUntil([&] { return heard.size() == 1; });
    ::umount2(point.c_str(), MNT_DETACH);
    ASSERT_TRUE(mounted);
    ASSERT_TRUE(spinUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"mounted", "unmounted"}));
}

}  // namespace
