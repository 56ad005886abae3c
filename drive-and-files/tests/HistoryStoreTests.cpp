/*
 * Checks the store that keeps the list of past backup runs as one JSON array in history.json. What
 * is saved must load back equal, and a file that does not read must be renamed, never overwritten,
 * before a later save could replace it. Most tests put a file, folder or link in place, call load,
 * and compare the returned entries, the names left in the folder and the lines logged. Faults
 * reach the store's reading and moving through the injected calls, while the clock is fixed so
 * that names made from the time are known.
 */
#include "LarkspurKit/Json.h"
#include "drive-and-files/HistoryStore.h"

#include "testing/FaultyCalls.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orrery {
namespace {

namespace fs = std::filesystem;
namespace json = larkspur::json;
using test::readFile;
using test::TempDir;
using test::writeFile;
using Reason = BackupRunTypes::Skip::Reason;

// 2025-12-15 00:53:20.75 UTC.
const larkspur::Date now = larkspur::Date::fromUnix(1765760000.75);

// The last digit of the id and the date both follow `copied`, so entries with different single
// digits differ: 7 gives an id ending in 7 and the date 787000007.123456. The drive's name has a
// blank and a letter outside ASCII to test the text encoding.
HistoryEntry historyEntry(int64_t copied, std::optional<StopReason> stop = std::nullopt) {
    return HistoryEntry{.id = "6F9619FF-8B86-4011-B42D-00C04FC964F" + std::to_string(copied % 10),
                        .date = larkspur::Date{787000000.123456 + static_cast<double>(copied)},
                        .backupId = "4C1C8B2E-3D42-4A8B-9C8E-2F0A1B3C4D5E",
                        .drive = "Archiv Lücke",
                        .origin = NotchPlan::Origin::connected,
                        .copied = copied,
                        .planned = copied + 1,
                        .moved = 1,
                        .setAside = 2,
                        .waiting = 3,
                        .stop = std::move(stop),
                        .skipped = {{.name = "IMG_1.HEIC", .reason = Reason::failed("")},
                                    {.name = "IMG_2.MOV", .reason = Reason::driveRefused()}},
                        .skippedCount = 2};
}

std::string validEntryText() { return json::dump(json::encode(historyEntry(5))); }

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// The store comes last because it is built from the members above it, and its logging function
// writes into `logged` through `this`. The state folder is not made here, so a test starts without
// it.
struct HistoryStoreTest : ::testing::Test {
    TempDir dir;
    fs::path file = dir / "state/history.json";
    std::shared_ptr<FaultyCalls> calls = std::make_shared<FaultyCalls>();
    std::vector<std::string> logged;
    HistoryStore store{file, calls, [] { return now; }, [this](const std::string& line) { logged.push_back(line); }};
};

TEST_F(HistoryStoreTest, SaveThenLoadRoundTripsByteForByte) {
    const std::vector<HistoryEntry> list = {historyEntry(7, StopReason::notEnoughRoom(100, 20)), historyEntry(6),
                                            historyEntry(5, StopReason::failed(""))};
    store.save(list);
    const std::string saved = readFile(file);
    EXPECT_EQ(saved.front(), '[');
    // "Archiv" is six bytes long, so the position looked for is the blank inside the drive's name.
    // A blank or line break after any earlier comma or colon would be found first.
    EXPECT_EQ(saved.find_first_of(" \n"), saved.find("Archiv Lücke") + 6);  // the only blank is the drive's
    EXPECT_NE(saved.find(R"("date":787000007.123456,)"), std::string::npos) << saved;

    EXPECT_EQ(store.load(), list);
    // Writing out what was just read must give the same bytes, so repeated loads and saves cannot
    // slowly alter dates or texts.
    store.save(store.load());
    EXPECT_EQ(readFile(file), saved);
    // No temporary file is left beside the saved one.
    EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"history.json"});
}

// A whole number of seconds is written without ".0", and a fraction with only the digits needed to
// read the same double back.
TEST_F(HistoryStoreTest, DatesAreWrittenInTheirShortestForm) {
    HistoryEntry whole = historyEntry(1);
    whole.date = larkspur::Date{787000000.0};
    HistoryEntry fraction = historyEntry(2);
    fraction.date = larkspur::Date{700052855.813685};
    store.save({whole, fraction});
    const std::string saved = readFile(file);
    EXPECT_NE(saved.find(R"("date":787000000,)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("date":700052855.813685,)"), std::string::npos) << saved;
    EXPECT_EQ(store.load(), (std::vector<HistoryEntry>{whole, fraction}));
}

TEST_F(HistoryStoreTest, AMissingFileIsAnEmptyHistoryAndNothingIsCreated) {
    EXPECT_TRUE(store.load().empty());
    EXPECT_FALSE(fs::exists(file.parent_path()));
    fs::create_directories(file.parent_path());
    EXPECT_TRUE(store.load().empty());
    EXPECT_TRUE(namesIn(file.parent_path()).empty());
}

// Every number in `value` turned into ["a"], every text into 7.
larkspur::Json mistyped(const larkspur::Json& value) {
    // Arrays and objects keep their shape and keys and only the values inside change type, so an
    // entry gets as far as the decoding of its fields and has to fail there.
    if (value.is_number()) return larkspur::Json::array({"a"});
    if (value.is_string()) return 7;
    larkspur::Json out = value;
    for (auto& item : out) item = mistyped(item);
    return out;
}

// A list whose entries do not all read: the file goes aside whole, with a line, before a
// save could leave the entries out; the entries that read stay the history, in the file.
TEST_F(HistoryStoreTest, EntriesThatDoNotReadSendTheFileAsideAndTheRestAreWrittenBack) {
    larkspur::Json withoutDate = json::encode(historyEntry(4));
    withoutDate.erase("date");
    // A null stop reads as no stop at all, so this entry is a good one and comes back equal to
    // historyEntry(3).
    larkspur::Json nullStop = json::encode(historyEntry(3));
    nullStop["stop"] = nullptr;
    // The origin is written as an object with one key; with a second key beside it the entry no
    // longer reads.
    larkspur::Json twoOrigins = json::encode(historyEntry(2));
    twoOrigins["origin"]["nightly"] = larkspur::Json::object();
    const std::string valid = validEntryText();
    struct Case {
        std::string text;
        std::vector<HistoryEntry> kept;
        std::string why;
    };
    // In the second row, 42 and the entry without a date fail while the valid entry and the null
    // stop read, which gives "2 of its 4 entries" and keeps 5 and 3 in their order. In the third,
    // the double origin and the null fail, which gives 2 of 3.
    const Case cases[] = {
        {"[" + json::dump(mistyped(json::encode(historyEntry(5)))) + "," +
             json::dump(mistyped(json::encode(historyEntry(6, StopReason::failed(""))))) + "]",
         {}, "2 of its 2 entries"},
        {"[" + valid + ",42," + json::dump(withoutDate) + "," + json::dump(nullStop) + "]",
         {historyEntry(5), historyEntry(3)}, "2 of its 4 entries"},
        {"[" + json::dump(twoOrigins) + "," + valid + ",null]", {historyEntry(5)}, "2 of its 3 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove_all(file.parent_path());
        logged.clear();
        writeFile(file, c.text);
        EXPECT_EQ(store.load(), c.kept);
        // The file set aside holds the whole original text, the entries that did read included.
        EXPECT_EQ(readFile(dir / "state/history.damaged.json"), c.text);
        EXPECT_EQ(logged, std::vector<std::string>{"history.json could not be read (" + c.why +
                                                   " do not read as runs) and was moved to history.damaged.json"});
        // The file is written back only when some entry was kept. The first row keeps none, so no
        // history.json remains.
        EXPECT_EQ(fs::exists(file), !c.kept.empty());
        EXPECT_EQ(store.load(), c.kept);  // read again as it was written back, and nothing more set aside
        EXPECT_EQ(logged.size(), 1U);
    }
}

TEST_F(HistoryStoreTest, AFileThatIsNotAJsonArrayIsMovedAsideWithALogLine) {
    // The texts cover JSON of the wrong shape, text that is no JSON, an empty file and an array
    // cut short. All of them get the same reason in the log.
    for (const std::string text : {"{}", "not json", "", R"({"entries":[]})", "[1,"}) {
        fs::remove_all(file.parent_path());
        logged.clear();
        writeFile(file, text);
        EXPECT_TRUE(store.load().empty()) << text;
        EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"history.damaged.json"}) << text;
        EXPECT_EQ(readFile(dir / "state/history.damaged.json"), text);
        EXPECT_EQ(logged, std::vector<std::string>{"history.json could not be read (it is not a list of runs) and was "
                                                   "moved to history.damaged.json"})
            << text;
    }
    // A good file, or none, says nothing.
    writeFile(file, "[" + validEntryText() + "]");
    fs::remove(dir / "state/history.damaged.json");
    logged.clear();
    EXPECT_EQ(store.load().size(), 1u);
    fs::remove(file);
    EXPECT_TRUE(store.load().empty());
    EXPECT_TRUE(logged.empty());
}

// The plain name is tried first. When it is taken, the clock's whole seconds go into the name:
// 1765760000.75 becomes 1765760000.
TEST_F(HistoryStoreTest, ASecondDamagedFileTakesTheNameWithTheSeconds) {
    writeFile(dir / "state/history.damaged.json", "older");
    writeFile(file, "{}");
    EXPECT_TRUE(store.load().empty());
    EXPECT_EQ(namesIn(file.parent_path()),
              (std::vector<std::string>{"history.damaged-1765760000.json", "history.damaged.json"}));
    EXPECT_EQ(readFile(dir / "state/history.damaged.json"), "older");
    EXPECT_EQ(readFile(dir / "state/history.damaged-1765760000.json"), "{}");

    // With both names taken the file stays where it is.
    writeFile(file, "again");
    // The clock stands still, so the name with the seconds is the same as before and taken too.
    // The load still returns an empty history, but neither older file is replaced.
    EXPECT_TRUE(store.load().empty());
    EXPECT_EQ(readFile(file), "again");
    EXPECT_EQ(readFile(dir / "state/history.damaged-1765760000.json"), "{}");
}

TEST_F(HistoryStoreTest, AFileThatCannotBeReadNowIsMovedAsideAndOutlivesTheNextSave) {
    struct Case {
        Call call;
        int error;
    };
    // The cases are a file that opens but cannot be read, and one that cannot be opened at all.
    // Renaming needs neither, so the file can still be moved.
    for (const Case c : {Case{Call::read, EIO}, Case{Call::open, EACCES}, Case{Call::open, EIO}}) {
        fs::remove_all(file.parent_path());
        const std::string text = "[" + validEntryText() + "]";
        writeFile(file, text);
        auto faulty = std::make_shared<FaultyCalls>();
        faulty->add({.call = c.call, .error = c.error, .times = 0, .path = "history.json"});
        const HistoryStore failing(file, faulty, [] { return now; });

        EXPECT_TRUE(failing.load().empty()) << callName(c.call);
        // The failed load looks like an empty history to its caller, so this save would wipe out
        // the old runs had the file not been moved first.
        failing.save({historyEntry(9)});
        EXPECT_EQ(readFile(dir / "state/history.damaged.json"), text) << callName(c.call);
        // Read through the fixture's store, because the failing one would meet its fault again.
        EXPECT_EQ(store.load(), std::vector<HistoryEntry>{historyEntry(9)});
    }
}

// The folder is renamed with all it holds. Left in place it would block every later save, since a
// file cannot be renamed over a folder.
TEST_F(HistoryStoreTest, AFolderInTheFilesPlaceIsMovedAside) {
    fs::create_directories(file / "inside");
    EXPECT_TRUE(store.load().empty());
    EXPECT_TRUE(fs::is_directory(dir / "state/history.damaged.json/inside"));
    store.save({historyEntry(1)});
    EXPECT_EQ(store.load(), std::vector<HistoryEntry>{historyEntry(1)});
}

// A link in the file's place (to /dev/zero it would be read until memory runs out), or a
// file far larger than any history, is set aside unread, the link itself and not what it
// leads to.
TEST_F(HistoryStoreTest, ALinkOrAFileTooLargeIsMovedAsideUnread) {
    writeFile(dir / "elsewhere.json", "[" + validEntryText() + "]");
    // The last two would read well if they were tried: the second link leads to a valid history,
    // and 5 << 20 is 5,242,880 blanks between brackets, which is an empty array. Only the link
    // itself, or the size, can be the reason for moving them.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }},
        {"a link to a good history", [&] { fs::create_symlink(dir / "elsewhere.json", file); }},
        {"5 MiB", [&] { writeFile(file, "[" + std::string(5 << 20, ' ') + "]"); }},
    };
    for (const auto& [name, make] : cases) {
        fs::remove_all(file.parent_path());
        fs::create_directories(file.parent_path());
        make();
        // Noted before the load, which moves the link away.
        const bool link = fs::is_symlink(file);
        logged.clear();
        EXPECT_TRUE(store.load().empty()) << name;
        // This has to be an assertion that stops the test, because the next lines read logged[0].
        ASSERT_EQ(logged.size(), 1u) << name;
        EXPECT_TRUE(logged[0].starts_with("history.json could not be read (")) << logged[0];
        EXPECT_TRUE(logged[0].ends_with(") and was moved to history.damaged.json")) << logged[0];
        EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"history.damaged.json"}) << name;
        EXPECT_EQ(fs::is_symlink(dir / "state/history.damaged.json"), link) << name;
    }
    // The link's target was neither moved nor changed.
    EXPECT_EQ(readFile(dir / "elsewhere.json"), "[" + validEntryText() + "]");
}

TEST_F(HistoryStoreTest, WithoutExclusiveRenameTheMoveLinksThenUnlinks) {
    writeFile(file, "{}");
    // EINVAL is one of the answers for a file system that cannot rename without replacing. A hard
    // link keeps the same promise, because link fails when the new name exists; the old name is
    // then unlinked.
    calls->add({.call = Call::renameExclusive, .error = EINVAL});
    EXPECT_TRUE(store.load().empty());
    EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"history.damaged.json"});
    EXPECT_EQ(calls->count(Call::link, "history.damaged.json"), 1);

    // The linking way never replaces either.
    writeFile(file, "second");
    // history.damaged.json is still there from the first half, so linking to it is refused and the
    // name with the seconds is used.
    calls->add({.call = Call::renameExclusive, .error = EOPNOTSUPP, .times = 0});
    EXPECT_TRUE(store.load().empty());
    EXPECT_EQ(readFile(dir / "state/history.damaged.json"), "{}");
    EXPECT_EQ(readFile(dir / "state/history.damaged-1765760000.json"), "second");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(HistoryStoreTest, AFailedMoveLeavesTheFileInPlace) {
    struct Case {
        Call call;
        int error;
        const char* path;  // the name the failing call concerns
    };
    // EXDEV does not mean that exclusive rename is missing, so that row must not fall back to
    // linking. The unlink row fails after the link was made, so the store has to take the new name
    // away again; the fault concerns only history.json, which leaves that removal free to work.
    for (const Case c : {Case{Call::renameExclusive, EXDEV, "history.damaged.json"},
                         Case{Call::link, EPERM, "history.damaged.json"}, Case{Call::unlink, EBUSY, "history.json"}}) {
        writeFile(file, "{}");
        auto faulty = std::make_shared<FaultyCalls>();
        // The link and unlink rows are reached only if exclusive rename is first reported as
        // missing.
        if (c.call != Call::renameExclusive) faulty->add({.call = Call::renameExclusive, .error = ENOSYS, .times = 0});
        faulty->add({.call = c.call, .error = c.error, .times = 0, .path = c.path});
        std::vector<std::string> said;
        const HistoryStore failing(file, faulty, [] { return now; }, [&](const std::string& line) { said.push_back(line); });

        EXPECT_TRUE(failing.load().empty()) << callName(c.call);
        EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"history.json"}) << callName(c.call);
        EXPECT_EQ(readFile(file), "{}");
        EXPECT_EQ(said, std::vector<std::string>{"history.json could not be read (it is not a list of runs) and could "
                                                 "not be moved aside"})
            << callName(c.call);
    }
}

// The save goes through the kit's atomic write, which calls the system directly; its
// failures are made with real folders in the way.
TEST_F(HistoryStoreTest, AFailedSaveIsSilentAndKeepsWhatWasThere) {
    // A plain file stands where the history's folder would have to be, so the folder cannot be
    // made and the save fails early.
    const fs::path blocked = dir / "blocked";
    writeFile(blocked, "a file where the folder should be");
    const HistoryStore noFolder(blocked / "history.json", calls, [] { return now; });
    EXPECT_NO_THROW(noFolder.save({historyEntry(1)}));
    EXPECT_EQ(readFile(blocked), "a file where the folder should be");

    // Here the folder is fine, but a folder that is not empty has the history's own name, so the
    // new file cannot take its place. The names checked below also show that no temporary file
    // stays behind.
    fs::create_directories(file / "inside");
    EXPECT_NO_THROW(store.save({historyEntry(1)}));
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"history.json"});
}

TEST_F(HistoryStoreTest, SavingMakesTheMissingFolders) {
    // Loading makes no folders, but saving makes the whole missing chain.
    const HistoryStore deep(dir / "a/b/c/history.json", calls, [] { return now; });
    deep.save({historyEntry(2)});
    EXPECT_EQ(deep.load(), std::vector<HistoryEntry>{historyEntry(2)});
}

}  // namespace
}  // namespace orrery
