/*
 * Checks the lines of text given in reply to starting, stopping and asking about a backup, and how
 * such lines are joined into one. Starting depends on three inputs taken in order: a backup
 * already running, then whether one can start, then the text saying what is missing.
 */
#include "OrreryCore/texts/ShortcutReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ShortcutReply = orrery::ShortcutReply;
using Reply = ShortcutReply::Reply;

namespace {

TEST(ShortcutReply, BackUpNowAnswersInItsOrder) {
    // A running backup wins, even when another could start.
    EXPECT_EQ(ShortcutReply::start(true, true, "Needs a drive"),
              (Reply{.starts = false, .line = "A backup is already running"}));
    EXPECT_EQ(ShortcutReply::start(true, false, "Needs a drive"),
              (Reply{.starts = false, .line = "A backup is already running"}));
    EXPECT_EQ(ShortcutReply::start(false, false, "Needs access to Photos and a drive"),
              (Reply{.starts = false, .line = "Needs access to Photos and a drive"}));
    // The text about the missing drive is left out once a backup can start.
    EXPECT_EQ(ShortcutReply::start(false, true, "Needs a drive"), (Reply{.starts = true, .line = "Backup started"}));
}

TEST(ShortcutReply, StopAndStatus) {
    EXPECT_EQ(ShortcutReply::stop(true),
              (Reply{.starts = false, .line = "Stopped. The next backup picks up from here."}));
    EXPECT_EQ(ShortcutReply::stop(false), (Reply{.starts = false, .line = "No backup is running"}));
    EXPECT_EQ(ShortcutReply::status("42% copied"), "42% copied");
    // Only an absent line says that nothing runs.
    EXPECT_EQ(ShortcutReply::status(""), "");
    EXPECT_EQ(ShortcutReply::status(std::nullopt), "No backup is running right now");
}

TEST(ShortcutReply, JoinEndsEveryLineWithAFullStop) {
    struct Case {
        std::vector<std::string> lines;
        std::string joined;
    };
    // Only a line already ending in a full stop is left as it is; a question mark gets one added,
    // as in "files?.". An empty list gives an empty text.
    const std::vector<Case> cases = {
        {{}, ""},
        {{"a", "b."}, "a. b."},
        {{"Last backup", "Added 12 files?", "3 couldn't be copied."},
         "Last backup. Added 12 files?. 3 couldn't be copied."},
        {{"Jun 8"}, "Jun 8."},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortcutReply::join(c.lines), c.joined);
}

}  // namespace
