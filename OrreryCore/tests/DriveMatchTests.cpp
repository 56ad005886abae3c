/*
 * Checks where a saved backup folder may be found once its drive is mounted under another name.
 * The mount folder in the saved path is swapped for the present one and the rest is kept.
 */
#include "OrreryCore/destination/DriveMatch.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

TEST(DriveMatch, Candidates) {
    using Paths = std::vector<std::string>;
    struct Case {
        const char* saved;
        const char* volume;
        Paths expected;
    };
    // The result is empty unless both paths lie under the same parent of mount folders: /Volumes
    // does not match /media, nor alice's folder bob's. The volume must be a mount folder itself,
    // so "/Volumes/New/sub" gives nothing. Doubled and trailing slashes vanish from the result.
    const Case cases[] = {
        {"/Volumes/Old/Photos Backup", "/Volumes/Old", {"/Volumes/Old/Photos Backup"}},
        {"/Volumes/Old", "/Volumes/Old", {"/Volumes/Old"}},
        {"/Volumes/Old/Photos Backup", "/Volumes/New", {"/Volumes/New/Photos Backup"}},
        {"/Volumes/Old", "/Volumes/New", {"/Volumes/New"}},
        {"/Volumes/Old//a/b/", "/Volumes/New/", {"/Volumes/New/a/b"}},
        {"/Volumes/Older/x", "/Volumes/Old", {"/Volumes/Old/x"}},  // a prefix of the name is not the volume
        {"/Users/me/Backup", "/Volumes/New", {}},
        {"/Volumes/Old/x", "/media/New", {}},
        {"/Volumes/Old/x", "/Volumes/New/sub", {}},
        // udisks2 adds a number when the old mount folder is still taken
        {"/media/alice/Photos/b", "/media/alice/Photos1", {"/media/alice/Photos1/b"}},
        {"/run/media/alice/Photos/b", "/run/media/alice/Photos1", {"/run/media/alice/Photos1/b"}},
        {"/mnt/Photos/b", "/mnt/Photos1", {"/mnt/Photos1/b"}},
        {"/media/alice/Photos/b", "/media/bob/Photos", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(DriveMatch::candidates(c.saved, c.volume), c.expected) << c.saved;
}

}  // namespace
