/*
 * Checks that questions about many paths are answered from one listing per folder. MemoryDrive
 * records the calls it receives, and the tests compare that record as well as the answers, since
 * the saving in calls is the point. A name absent from its listing, or one whose folder could not
 * be listed, is asked of the drive directly. A drive that has left raises an error instead of
 * answering no.
 */
#include "OrreryCore/plan/ListedFolders.h"

#include "testing/MemoryDrive.h"
#include "testing/Printers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orrery;
using namespace orrery::test;

namespace {

// Calls stay in the order they were made, so a test can compare the sequence and not just the
// number.
std::vector<DriveCall> callsOf(const MemoryDrive& drive, DriveOp op) {
    std::vector<DriveCall> out;
    for (const DriveCall& call : drive.calls())
        if (call.op == op) out.push_back(call);
    return out;
}

TEST(ListedFolders, ListsEachFolderOnceAndAsksTheDriveOnlyAboutNamesItLacks) {
    MemoryDrive drive;
    drive.putFile("Docs/a.txt", "a").putFile("Docs/sub/b.txt", "b").putFile("Docs/c.txt", "c");
    drive.putLink("Docs/link.txt").putFile("top.txt", "t");
    ListedFolders listed(drive);
    // Ascending order: the folder is left for its subfolder and taken up again after it.
    const std::vector<std::pair<std::string, bool>> asked = {
        {"Docs/a.txt", true},      {"Docs/sub/b.txt", true}, {"Docs/c.txt", true}, {"Docs/link.txt", true},
        {"Docs/missing.txt", false}, {"Nowhere/x.txt", false}, {"top.txt", true}};
    for (const auto& [path, there] : asked) EXPECT_EQ(listed.exists(path), there) << path;

    // Docs appears once although Docs/sub was asked about in between. The empty path is the top
    // folder, listed for top.txt.
    EXPECT_EQ(callsOf(drive, DriveOp::names),
              (std::vector<DriveCall>{{.op = DriveOp::names, .path = "Docs"},
                                      {.op = DriveOp::names, .path = "Docs/sub"},
                                      {.op = DriveOp::names, .path = "Nowhere"},
                                      {.op = DriveOp::names, .path = ""}}));
    EXPECT_EQ(callsOf(drive, DriveOp::exists),
              (std::vector<DriveCall>{{.op = DriveOp::exists, .path = "Docs/missing.txt"},
                                      {.op = DriveOp::exists, .path = "Nowhere/x.txt"}}));
}

TEST(ListedFolders, AFolderThatCannotBeListedIsAskedNameByNameAndADriveThatLeftFails) {
    MemoryDrive drive;
    drive.putFile("Docs/a.txt", "a");
    drive.failAt(DriveOp::names, "Docs", DriveFailure::other("Permission denied"));
    ListedFolders listed(drive);
    EXPECT_TRUE(listed.exists("Docs/a.txt"));
    EXPECT_FALSE(listed.exists("Docs/b.txt"));
    // The failed listing is remembered: two questions cause one attempt to list and two direct
    // ones.
    EXPECT_EQ(callsOf(drive, DriveOp::names).size(), 1u);
    EXPECT_EQ(callsOf(drive, DriveOp::exists).size(), 2u);

    drive.leave();
    // A new object is used so that nothing learned before the drive left can answer.
    ListedFolders afterLeaving(drive);
    try {
        afterLeaving.exists("Docs/a.txt");
        ADD_FAILURE() << "a drive that left answered";
    } catch (const DriveError& error) {
        EXPECT_TRUE(error.failure().is<DriveFailure::Gone>());
    }
}

}  // namespace
