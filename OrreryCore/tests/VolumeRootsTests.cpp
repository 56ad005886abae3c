/*
 * Checks how VolumeRoots::of splits a path into the volume's folder, the root it sits under and
 * its name. One table feeds one loop, so a new case is just a new row.
 */
#include "OrreryCore/destination/VolumeRoots.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

TEST(VolumeRoots, VolumeOfAPath) {
    struct Row {
        const char* path;
        std::optional<VolumeRoots::Volume> volume;
    };
    using V = VolumeRoots::Volume;
    // Below /media the next folder may be a user or a volume: /media/alice/Photos1 has the root
    // /media/alice, while /media/Photos, with nothing under it, has the root /media. A root with
    // no volume below it, such as /run/media/alice, gives nullopt.
    const Row rows[] = {
        {"/Volumes/X/folder", V{.folder = "/Volumes/X", .root = "/Volumes", .name = "X"}},
        {"/Volumes/X", V{.folder = "/Volumes/X", .root = "/Volumes", .name = "X"}},
        {"/media/alice/Photo Backup/Photos copy",
         V{.folder = "/media/alice/Photo Backup", .root = "/media/alice", .name = "Photo Backup"}},
        {"/media/alice/Photos1", V{.folder = "/media/alice/Photos1", .root = "/media/alice", .name = "Photos1"}},
        {"/media/Photos", V{.folder = "/media/Photos", .root = "/media", .name = "Photos"}},
        {"/run/media/alice/Photo Backup",
         V{.folder = "/run/media/alice/Photo Backup", .root = "/run/media/alice", .name = "Photo Backup"}},
        {"/mnt/usb/a/b", V{.folder = "/mnt/usb", .root = "/mnt", .name = "usb"}},
        {"//media//alice//X//", V{.folder = "/media/alice/X", .root = "/media/alice", .name = "X"}},
        {"/Volumes", std::nullopt},
        {"/media", std::nullopt},
        {"/run/media/alice", std::nullopt},
        {"/home/alice/Photos", std::nullopt},
        {"Volumes/X", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(VolumeRoots::of(row.path), row.volume) << row.path;
}

}  // namespace
