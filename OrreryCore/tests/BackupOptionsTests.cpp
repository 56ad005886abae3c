/*
 * Fixes how the backup options are stored as JSON and when they let a run download. Options must
 * survive encoding and decoding, and whatever a text leaves out takes its value from
 * BackupOptions::standard, so changing that constant also changes how partial texts are read.
 * mayDownload combines two of the options with how the run was started and the kind of network.
 */
#include "LarkspurKit/Json.h"
#include "OrreryCore/plan/BackupOptions.h"

#include <gtest/gtest.h>

using namespace orrery;
namespace json = larkspur::json;

namespace {

TEST(BackupOptions, StandardEncoding) {
    EXPECT_EQ(BackupOptions::standard, (BackupOptions{.layout = LayoutKind::yearThenAlbum, .includeHidden = false,
                                                      .removedFolder = false, .scheduledDownloads = true,
                                                      .avoidLimitedNetwork = true}));
    // The text is compared whole, so the order of the keys and the absence of spaces count too.
    EXPECT_EQ(json::dump(json::encode(BackupOptions::standard)),
              R"({"layout":"yearThenAlbum","includeHidden":false,"removedFolder":false,"scheduledDownloads":true,"avoidLimitedNetwork":true})");
    BackupOptions changed{.layout = LayoutKind::byDate, .includeHidden = true, .removedFolder = true,
                          .scheduledDownloads = false, .avoidLimitedNetwork = false};
    EXPECT_EQ(json::decode<BackupOptions>(json::encode(changed)), changed);
}

TEST(BackupOptions, MissingKeysTakeTheirStandardValue) {
    BackupOptions hidden = BackupOptions::standard;
    hidden.includeHidden = true;
    BackupOptions byDateNoDownloads = BackupOptions::standard;
    byDateNoDownloads.layout = LayoutKind::byDate;
    byDateNoDownloads.scheduledDownloads = false;
    struct Row {
        const char* text;
        BackupOptions expected;
    };
    // An absent key, a null and an unknown key are all accepted: {"includeHidden":true} changes
    // that one option and leaves the other four standard.
    const Row rows[] = {
        {"{}", BackupOptions::standard},
        {R"({"layout":null,"removedFolder":null,"future":1})", BackupOptions::standard},
        {R"({"includeHidden":true})", hidden},
        {R"({"layout":"byDate","scheduledDownloads":false})", byDateNoDownloads},
    };
    for (const Row& row : rows) EXPECT_EQ(json::decodeText<BackupOptions>(row.text), row.expected) << row.text;

    // A key that is present with the wrong type or an unknown layout name throws and does not fall
    // back to the standard value; 1 does not pass for true.
    const char* unreadable[] = {
        R"({"layout":"byAlbum"})",
        R"({"layout":1})",
        R"({"includeHidden":"true"})",
        R"({"avoidLimitedNetwork":1})",
        R"([])",
    };
    for (const char* text : unreadable)
        EXPECT_THROW(json::decodeText<BackupOptions>(text), larkspur::DecodingError) << text;
}

TEST(BackupOptions, MayDownload) {
    BackupOptions noScheduled = BackupOptions::standard;
    noScheduled.scheduledDownloads = false;
    BackupOptions anyNetwork = BackupOptions::standard;
    anyNetwork.avoidLimitedNetwork = false;
    struct Row {
        const char* name;
        BackupOptions options;
        bool scheduled;
        bool limited;
        bool expected;
    };
    // A run by hand may download even on a limited network with scheduled downloads off. A
    // scheduled run needs scheduledDownloads on, and on a limited network also avoidLimitedNetwork
    // off.
    const Row rows[] = {
        {"by hand, limited, scheduled downloads off", noScheduled, false, true, true},
        {"by hand, limited, standard", BackupOptions::standard, false, true, true},
        {"scheduled, limited, standard", BackupOptions::standard, true, true, false},
        {"scheduled, not limited, standard", BackupOptions::standard, true, false, true},
        {"scheduled, not limited, scheduled downloads off", noScheduled, true, false, false},
        {"scheduled, limited, scheduled downloads off", noScheduled, true, true, false},
        {"scheduled, limited, limited networks allowed", anyNetwork, true, true, true},
    };
    for (const Row& row : rows) EXPECT_EQ(row.options.mayDownload(row.scheduled, row.limited), row.expected) << row.name;
}

}  // namespace
