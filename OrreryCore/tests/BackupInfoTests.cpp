/*
 * Pins down the small JSON record that identifies a backup: its exact bytes, which inputs decode,
 * and how an identifier is settled. encoded and decoded must undo each other, and decoded gives
 * nothing when a required key is missing or has the wrong type. backupId takes the identifier
 * found in the backup, else the saved one, else makes a new one, passing over those that isSafeId
 * refuses.
 */
#include "OrreryCore/catalog/BackupInfo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace orrery;

namespace {

TEST(BackupInfo, EncodedBytes) {
    BackupInfo info = BackupInfo::make("3F2504E0-4F89-41D3-9A0C-0305E82C3301", LayoutKind::yearThenAlbum);
    EXPECT_EQ(info.version, 2);
    EXPECT_EQ(info.encoded(),
              "{\n"
              "  \"id\" : \"3F2504E0-4F89-41D3-9A0C-0305E82C3301\",\n"
              "  \"layout\" : \"yearThenAlbum\",\n"
              "  \"version\" : 2\n"
              "}");

    // Slash, quote and line end each come out escaped, the slash as \/. months is written when set
    // and left out when not, and the keys are in alphabetical order.
    BackupInfo withMonths{.id = "a/b \"c\"\n", .layout = LayoutKind::byDate, .version = 2, .months = "pt-BR"};
    EXPECT_EQ(withMonths.encoded(),
              "{\n"
              "  \"id\" : \"a\\/b \\\"c\\\"\\n\",\n"
              "  \"layout\" : \"byDate\",\n"
              "  \"months\" : \"pt-BR\",\n"
              "  \"version\" : 2\n"
              "}");
    EXPECT_EQ(BackupInfo::decoded(*withMonths.encoded()), withMonths);
    EXPECT_EQ(BackupInfo::decoded(*info.encoded()), info);
}

TEST(BackupInfo, Decoding) {
    EXPECT_EQ(BackupInfo::decoded(R"({"version":2,"layout":"byDate","id":"X","extra":[1]})"),
              (BackupInfo{.id = "X", .layout = LayoutKind::byDate, .version = 2}));
    // A null months reads as unset, and a version above the one that make writes is still decoded.
    EXPECT_EQ(BackupInfo::decoded(R"({"id":"X","layout":"byDate","version":3,"months":null})"),
              (BackupInfo{.id = "X", .layout = LayoutKind::byDate, .version = 3}));
    const char* unreadable[] = {
        "",
        "not json",
        "[]",
        R"({"id":"X","layout":"byDate"})",
        R"({"layout":"byDate","version":2})",
        R"({"id":"X","version":2})",
        R"({"id":"X","layout":"byMonth","version":2})",
        R"({"id":"X","layout":"byDate","version":"2"})",
        R"({"id":7,"layout":"byDate","version":2})",
        R"({"id":"X","layout":"byDate","version":2,"months":5})",
    };
    for (const char* bytes : unreadable) EXPECT_FALSE(BackupInfo::decoded(bytes)) << bytes;
}

TEST(BackupInfo, BackupId) {
    BackupInfo found = BackupInfo::make("FOUND", LayoutKind::byDate);
    EXPECT_EQ(BackupInfo::backupId(found, "SAVED"), "FOUND");
    EXPECT_EQ(BackupInfo::backupId(std::nullopt, "SAVED"), "SAVED");
    std::set<std::string> made;
    for (int i = 0; i < 3; ++i) {
        std::string id = BackupInfo::backupId(std::nullopt, std::nullopt);
        ASSERT_EQ(id.size(), 36u);
        for (char c : id) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << id;
        made.insert(id);
    }
    EXPECT_EQ(made.size(), 3u);
}

// The identifier names a catalog database: one that could not be a file name of its own is
// passed over like a missing one.
TEST(BackupInfo, OnlyIdentifiersSafeAsAFileNameAreGiven) {
    // The length is spelled out for "a\0b" because a plain literal would end at the null and leave
    // just "a".
    const std::vector<std::string> unsafe = {
        "", ".", "..", "../../x", "a/b", "/", std::string("a\0b", 3), "tab\there", "line\n", "del\x7F",
        "esc\x1B[31m", "c1\xC2\x85", std::string(BackupInfo::longestId + 1, 'x')};
    for (const std::string& id : unsafe) {
        SCOPED_TRACE(testing::PrintToString(id));
        EXPECT_FALSE(BackupInfo::isSafeId(id));
        EXPECT_EQ(BackupInfo::backupId(BackupInfo::make(id, LayoutKind::byDate), "SAVED"), "SAVED");
        // With both candidates refused, a new 36-character identifier is made.
        const std::string made = BackupInfo::backupId(BackupInfo::make(id, LayoutKind::byDate), id);
        EXPECT_EQ(made.size(), 36u) << made;
    }
    // Leading dots alone do not rule a name out: "..x" passes where ".." does not. A length of
    // exactly longestId is allowed, one more is not.
    for (const std::string& id : std::vector<std::string>{"5A0C7E5E-1C7B-4F43-9E8B-0A4F0C1D2E3F", "..x", "caf\xC3\xA9 backup", "a.b",
                                 std::string(BackupInfo::longestId, 'x')}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(BackupInfo::isSafeId(id));
        EXPECT_EQ(BackupInfo::backupId(BackupInfo::make(id, LayoutKind::byDate), "SAVED"), id);
        EXPECT_EQ(BackupInfo::backupId(std::nullopt, id), id);
    }
}

}  // namespace
