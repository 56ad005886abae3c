/*
 * Builds real files, links and faults on disk and checks what the source's list() makes of them.
 * Three outcomes are kept apart: a root that cannot be listed throws, an entry below it that
 * cannot be read is dropped and turns complete to false, and links, FIFOs and dot names outside
 * packages are left out with complete still true. Faults and hooks go in through calls, so a test
 * that needs a fresh set replaces calls and clears made before it next asks for source().
 */
#include "LarkspurKit/Json.h"
#include "drive-and-files/tests/SourceFixture.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <system_error>

namespace orrery::test {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

TEST_F(SourceTest, EmptyRootIsACompleteEmptyListing) {
    const SourceListing listing = source().list({});
    EXPECT_TRUE(listing.files.empty());
    EXPECT_TRUE(listing.complete);
    EXPECT_TRUE(source().canRead());
}

TEST_F(SourceTest, RootThatCannotBeListedFailsTheListing) {
    struct Case {
        const char* what;
        std::function<void(SourceTest&)> arrange;
    };
    const std::vector<Case> cases = {
        {"missing", [](SourceTest& t) { fs::remove_all(t.root()); }},
        {"a file", [](SourceTest& t) { fs::remove_all(t.root()); writeFile(t.root(), "x"); }},
        {"refused", [](SourceTest& t) { t.calls->add({.call = Call::listNames, .error = EACCES, .times = 0, .path = "Documents"}); }},
    };
    for (const Case& c : cases) {
        // The previous case deleted the root or put a file in its place, so each round starts with
        // new calls and an empty root; only then does arrange break it.
        made.reset();
        calls = std::make_shared<FaultyCalls>();
        fs::remove_all(root());
        fs::create_directories(root());
        c.arrange(*this);
        EXPECT_THROW(source().list({}), std::system_error) << c.what;
        EXPECT_FALSE(source().canRead()) << c.what;
    }
}

TEST_F(SourceTest, ListsRegularFilesWithPackagesAsItemsAndLeavesOutDotsAndLinks) {
    put("a.txt", "hello");
    put(".hidden");
    put(".dotdir/x.txt");
    put("sub/b.txt");
    put("sub/.c");
    put("Report.pages/Index.xml", "<xml/>");
    put("Report.pages/.meta");
    put("Report.pages/.dots/e");
    put("Report.pages/Inner.key/d.txt");
    put("Kept.numbers/t");
    // The leading dot wins over the package ending: this one is left out whole, while dot names
    // inside Report.pages are listed.
    put(".Hidden.pages/h");
    writeFile(dir / "outside/secret.txt", "secret");
    fs::create_symlink(root() / "a.txt", root() / "link-to-file");
    fs::create_symlink(root() / "sub", root() / "link-to-folder");
    fs::create_symlink(dir / "outside", root() / "sub/link-out");
    fs::create_symlink(dir / "outside/secret.txt", root() / "Report.pages/link-in-package");
    // A FIFO is neither listed nor counted as unreadable, so the listing below is still complete.
    ASSERT_EQ(::mkfifo((root() / "fifo").c_str(), 0600), 0);
    setTime("a.txt", 1700000000, 123456789);
    // The flag is put on the package folder, not on the file t inside it, which is what the check
    // of local further down relies on.
    cloud->keepInCloud("Kept.numbers");

    const SourceListing listing = source().list({});

    EXPECT_TRUE(listing.complete);
    // ElementsAre also fixes the order, which is by bytes: capitals come before small letters, and
    // "." before "I", so .dots and .meta lead their package.
    EXPECT_THAT(paths(listing), ElementsAre("Kept.numbers/t", "Report.pages/.dots/e", "Report.pages/.meta",
                                            "Report.pages/Index.xml", "Report.pages/Inner.key/d.txt", "a.txt",
                                            "sub/b.txt"));
    // Call this only with a path that the listing holds: the iterator is dereferenced without a
    // check for the end.
    const auto file = [&](const std::string& path) {
        return *std::find_if(listing.files.begin(), listing.files.end(), [&](const SourceFile& f) { return f.path == path; });
    };
    EXPECT_EQ(file("a.txt"), (SourceFile{.path = "a.txt",
                                         .item = "a.txt",
                                         .size = 5,
                                         .modified = Date::fromUnix(1700000000.123456789),
                                         .local = true}));
    EXPECT_EQ(file("Report.pages/Inner.key/d.txt").item, "Report.pages");
    EXPECT_EQ(file("Report.pages/Index.xml").size, 6);
    EXPECT_TRUE(file("Report.pages/Index.xml").local);
    EXPECT_EQ(file("Kept.numbers/t").item, "Kept.numbers");
    EXPECT_FALSE(file("Kept.numbers/t").local) << "a package's files take the package's own flag";
    EXPECT_EQ(calls->count(Call::listNamesAt, "outside") + calls->count(Call::listNames, "outside"), 0)
        << "a link is never entered";
}

// The run compares a listed date with the one stored in its JSON ledger and catalog, and
// with the date a read reports: all three must be the same number.
TEST_F(SourceTest, ListedDatesSurviveJsonAndEqualTheDateAReadReports) {
    put("f.txt", "abc");
    setTime("f.txt", 1733000000, 987654321);
    const SourceFile listed = source().list({}).files.at(0);

    // The date goes through dumped text and not just a Json value, so digits lost in printing or
    // parsing would show here.
    const Date back = larkspur::json::decode<Date>(larkspur::Json::parse(larkspur::json::encode(listed.modified).dump()));
    EXPECT_EQ(back, listed.modified);
    SourceFile copy = listed;
    copy.modified = back;
    EXPECT_EQ(source().read(copy, [](ByteView) {}, {}), listed.modified);
}

TEST_F(SourceTest, UnreadableEntriesLeaveTheListingIncompleteAndTheRestListed) {
    struct Case {
        Fault fault;
        std::vector<std::string> listed;
    };
    // Each fault hits one entry at a different step: listing a folder's names, opening it, or
    // looking at the entry. Whichever step fails, only that entry and what lies below it go
    // missing; z/c.txt, which comes after, is still listed.
    const std::vector<Case> cases = {
        {{.call = Call::listNamesAt, .error = EACCES, .times = 0, .path = "/sub"}, {"a.txt", "z/c.txt"}},
        {{.call = Call::openAt, .error = EACCES, .times = 0, .path = "/sub"}, {"a.txt", "z/c.txt"}},
        {{.call = Call::statAt, .error = EIO, .times = 0, .path = "/a.txt"}, {"sub/b.txt", "z/c.txt"}},
        {{.call = Call::statAt, .error = EACCES, .times = 0, .path = "/sub"}, {"a.txt", "z/c.txt"}},
    };
    put("a.txt");
    put("sub/b.txt");
    put("z/c.txt");
    for (const Case& c : cases) {
        // The files stay as they are between rounds, since the faults are injected and change
        // nothing on disk; only the calls and the source are renewed.
        calls = std::make_shared<FaultyCalls>();
        calls->add(c.fault);
        made.reset();
        const SourceListing listing = source().list({});
        EXPECT_FALSE(listing.complete) << callName(c.fault.call) << " " << c.fault.path;
        EXPECT_EQ(paths(listing), c.listed) << callName(c.fault.call) << " " << c.fault.path;
    }
}

// A folder swapped for a link to a folder outside between the look at it and its listing:
// nothing outside is listed, and the listing is incomplete.
TEST_F(SourceTest, AFolderSwappedForALinkDuringTheListingListsNothingOutside) {
    put("a.txt");
    put("sub/b.txt");
    writeFile(dir / "outside/secret.txt", "secret");
    bool swapped = false;
    calls->setHook([&](Call call, const std::string& path) {
        // The swap happens once, at the first attempt to open or list the folder, when its entry
        // has already been seen as a real folder.
        if (!swapped && (call == Call::openAt || call == Call::listNames) && path.ends_with("/sub")) {
            swapped = true;
            // The new name starts with a dot, so the moved folder is itself left out and b.txt
            // cannot turn up under another path.
            fs::rename(root() / "sub", root() / ".sub moved");
            fs::create_directory_symlink(dir / "outside", root() / "sub");
        }
        return 0;
    });
    const SourceListing listing = source().list({});
    ASSERT_TRUE(swapped);
    EXPECT_FALSE(listing.complete);
    EXPECT_THAT(paths(listing), ElementsAre("a.txt"));
}

TEST_F(SourceTest, AFolderWithoutPermissionLeavesTheListingIncomplete) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder; the injected refusal above stands in";
    put("a.txt");
    put("locked/b.txt");
    fs::permissions(root() / "locked", fs::perms::none);
    const SourceListing listing = source().list({});
    // The rights come back before the checks, because a folder without them could not be emptied
    // when the test's files are deleted.
    fs::permissions(root() / "locked", fs::perms::owner_all);
    EXPECT_FALSE(listing.complete);
    EXPECT_THAT(paths(listing), ElementsAre("a.txt"));
}

TEST_F(SourceTest, AStopEndsTheListingWithCancelled) {
    put("a.txt");
    std::stop_source stop;
    // The stop is requested before the listing starts, so even a root with a single file has to
    // notice it rather than return a listing.
    stop.request_stop();
    EXPECT_THROW(source().list(stop.get_token()), Cancelled);
}

TEST_F(SourceTest, RootIsTakenWithItsLinksResolved) {
    fs::create_symlink(root(), dir / "alias");
    put("a.txt");
    // The trailing slash is part of the case: the root must come out without it as well as with
    // the link resolved.
    const LiveFileSource viaLink("Documents", (dir / "alias").string() + "/");
    EXPECT_EQ(viaLink.root(), fs::canonical(root()).string());
    // Only the part that exists can be resolved: alias becomes the real root, and not/yet is
    // appended as it was given.
    const LiveFileSource missing("Documents", (dir / "alias/not/yet").string());
    EXPECT_EQ(missing.root(), (fs::canonical(root()) / "not/yet").string());
}

}  // namespace
}  // namespace orrery::test
