/*
 * Reads single files through the source's read() and checks the bytes handed to the consumer, the
 * date answered and the failures thrown. A read opens the file, passes it on in blocks up to its
 * opening size, and then answers a fresh date. A date that moved meanwhile is returned for the
 * caller to compare, while a change hidden behind an unchanged date throws. The rest covers what
 * may be opened at all: regular files inside the root, by the exact path the listing gave. Some
 * tests take that path from list(), others make it up with listedAs().
 */
#include "LarkspurKit/Json.h"
#include "LarkspurKit/Unicode.h"
#include "drive-and-files/tests/SourceFixture.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <system_error>

namespace orrery::test {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

// A type of its own, unrelated to std::system_error, so that a consumer's exception can be told
// from a failed system call and seen to arrive unchanged.
struct ConsumerFailed : std::exception {};

// Leaves size and modified at their defaults. Reads through it still succeed, so a read does not
// depend on the listed size or date being right.
SourceFile listedAs(const std::string& path) { return {.path = path, .item = path}; }

TEST_F(SourceTest, AnEmptyFileNeverCallsTheConsumerAndAnswersItsDate) {
    put("empty", "");
    setTime("empty", 1600000000, 5);
    int calls = 0;
    const Date date = source().read(listedAs("empty"), [&](ByteView) { ++calls; }, {});
    EXPECT_EQ(calls, 0);
    // At this size a double moves in steps of about 0.24 microseconds, so the literal with its 5
    // nanoseconds is exactly 1600000000.
    EXPECT_EQ(date, Date::fromUnix(1600000000.000000005));
}

TEST_F(SourceTest, ALargeFileComesInBlocksOfAtMostFourMiBThroughOneBuffer) {
    std::string bytes(9 << 20, '\0');
    // The i / 4096 term moves the pattern on by one every 4096 bytes: byte 0 is 0 and byte 4096 is
    // 1. With i * 7 alone, which repeats every 256 bytes, a slip by a whole page would go unseen.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    put("big.bin", bytes);
    std::vector<size_t> sizes;
    std::set<const std::byte*> buffers;
    std::string got;
    source().read(listedAs("big.bin"), [&](ByteView block) {
        sizes.push_back(block.size());
        buffers.insert(block.data());
        got += asText(block);
    }, {});
    EXPECT_THAT(sizes, ElementsAre(4 << 20, 4 << 20, 1 << 20));
    EXPECT_EQ(buffers.size(), 1u) << "every block is read into the same buffer";
    // Compared as a plain condition, since EXPECT_EQ would print two strings of 9 MiB on a
    // failure.
    EXPECT_TRUE(got == bytes);
}

TEST_F(SourceTest, TheDateIsReadAfreshAfterTheRead) {
    put("f.txt", "abc");
    setTime("f.txt", 1600000000, 0);
    const SourceFile listed = source().list({}).files.at(0);
    // The consumer moves the date while the read is under way. That alone is no failure: the read
    // returns the new date, 100 seconds later than the listed one.
    const Date date = source().read(listed, [&](ByteView) { setTime("f.txt", 1600000100, 0); }, {});
    EXPECT_EQ(date, Date::fromUnix(1600000100));
    EXPECT_NE(date, listed.modified);
}

// A file that another process goes on writing is read no further than the size it had when
// opened; its date after the read tells the caller that it changed.
TEST_F(SourceTest, AFileGrowingWhileReadIsReadOnlyToItsOpeningSize) {
    // The 100 bytes past 4 MiB force a second block, read when the file has already grown by 1
    // MiB; it must still stop after 100 bytes.
    const size_t opening = (4 << 20) + 100;
    put("download.bin", std::string(opening, 'a'));
    setTime("download.bin", 1600000000, 0);
    const SourceFile listed = source().list({}).files.at(0);
    size_t got = 0;
    int appended = 0;
    const Date date = source().read(listed, [&](ByteView block) {
        got += block.size();
        // The limit of four appends lets a read that chased the end of the file finish and fail
        // the check, instead of running on for ever.
        if (appended++ < 4)
            std::ofstream(root() / "download.bin", std::ios::binary | std::ios::app) << std::string(1 << 20, 'b');
    }, {});
    EXPECT_EQ(got, opening);
    EXPECT_NE(date, listed.modified);
}

// A change that leaves the date as it was (the bytes rewritten in place and the date put
// back, or the file cut short) fails the read rather than passing a mixed copy for the
// file's.
TEST_F(SourceTest, AFileChangedWhileReadWithItsDatePutBackFailsTheRead) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
    };
    // The first change opens without truncating and overwrites 4 of the 8 bytes, so size and date
    // both stay the same; the second cuts the size from 8 to 2.
    const std::vector<Case> cases = {
        {"rewritten", [](const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::in) << "ZZZZ"; }},
        {"cut short", [](const fs::path& file) { fs::resize_file(file, 2); }},
    };
    for (const Case& c : cases) {
        put("f.txt", "abcdefgh");
        setTime("f.txt", 1600000000, 0);
        const SourceFile listed = source().list({}).files.at(0);
        bool changed = false;
        // The 8 bytes fit in one block, so the change comes after they were handed over. The
        // failure therefore has to come from what the read checks afterwards.
        EXPECT_THROW(source().read(listed, [&](ByteView) {
            if (changed) return;
            changed = true;
            c.change(root() / "f.txt");
            // Has to follow the change, because writing or cutting the file sets a new date.
            setTime("f.txt", 1600000000, 0);
        }, {}), std::system_error) << c.what;
    }
}

TEST_F(SourceTest, TheFirstFailureOfAReadWinsAndTheFileIsClosed) {
    put("f.txt", std::string(100, 'a'));
    struct Case {
        const char* what;
        std::function<void(SourceTest&)> arrange;
        std::function<void(ByteView)> consumer;
        std::function<void(const std::exception_ptr&)> expect;
    };
    // Makes a check for one errno value: it rethrows the caught exception and accepts only a
    // std::system_error that carries that code.
    const auto isSystemError = [](int code) {
        return [code](const std::exception_ptr& thrown) {
            try {
                std::rethrow_exception(thrown);
            } catch (const std::system_error& e) {
                EXPECT_EQ(e.code().value(), code) << e.what();
            } catch (...) {
                ADD_FAILURE() << "not a system error";
            }
        };
    };
    const std::vector<Case> cases = {
        {"consumer", [](SourceTest&) {}, [](ByteView) { throw ConsumerFailed(); },
         [](const std::exception_ptr& thrown) { EXPECT_THROW(std::rethrow_exception(thrown), ConsumerFailed); }},
        {"read", [](SourceTest& t) { t.calls->add({.call = Call::read, .error = EIO, .path = "f.txt"}); }, [](ByteView) {},
         isSystemError(EIO)},
        {"open", [](SourceTest& t) { t.calls->add({.call = Call::openBeneath, .error = EACCES, .path = "f.txt"}); }, [](ByteView) {},
         isSystemError(EACCES)},
    };
    for (const Case& c : cases) {
        // New calls start the counts below at zero, and they must be in place before arrange adds
        // its fault to them.
        calls = std::make_shared<FaultyCalls>();
        made.reset();
        c.arrange(*this);
        std::exception_ptr thrown;
        try {
            source().read(listedAs("f.txt"), c.consumer, {});
        } catch (...) {
            thrown = std::current_exception();
        }
        // Ends the test here if nothing was thrown, since rethrowing an empty exception_ptr is
        // undefined.
        ASSERT_TRUE(thrown) << c.what;
        c.expect(thrown);
        // A failed open leaves no descriptor, so neither close nor fstat is expected. In the other
        // cases the file is closed once, and the single fstat belongs to the opening.
        const bool opened = std::string(c.what) != "open";
        EXPECT_EQ(calls->count(Call::close, "f.txt"), opened ? 1 : 0) << c.what;
        EXPECT_EQ(calls->count(Call::fstat, "f.txt"), opened ? 1 : 0) << c.what << ": no date is read after a failed read";
    }
}

// A listed file replaced before it is read: a FIFO would block the open for ever, a link
// would lead out of the source. Each fails at once and nothing outside is opened.
TEST_F(SourceTest, AnythingButARegularFileInPlaceOfAListedFileFailsTheRead) {
    writeFile(dir / "outside.txt", "secret");
    put("folder/x");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> replace;
    };
    const std::vector<Case> cases = {
        {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"link", [&](const fs::path& at) { fs::create_symlink(dir / "outside.txt", at); }},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
    };
    for (const Case& c : cases) {
        put("f.txt", "abc");
        const SourceListing listing = source().list({});
        // Listed while it is still a regular file, so the read gets an entry that was true when it
        // was made.
        const SourceFile listed = *std::find_if(listing.files.begin(), listing.files.end(),
                                                [](const SourceFile& f) { return f.path == "f.txt"; });
        fs::remove(root() / "f.txt");
        c.replace(root() / "f.txt");
        bool consumed = false;
        EXPECT_THROW(source().read(listed, [&](ByteView) { consumed = true; }, {}), std::system_error) << c.what;
        EXPECT_FALSE(consumed) << c.what;
        // Clears the path for the next round, which puts a regular file there again.
        fs::remove_all(root() / "f.txt");
    }
    // Raced: the entry was a regular file when found and is a FIFO when opened.
    put("raced", "abc");
    // Here the swap waits for the open call itself, so a look at the path beforehand cannot catch
    // it; the kind of file has to be checked on what was opened.
    calls->setHook([&](Call call, const std::string& path) {
        if (call == Call::openBeneath && path.ends_with("/raced")) {
            fs::remove(path);
            ::mkfifo(path.c_str(), 0600);
        }
        return 0;
    });
    EXPECT_THROW(readAll(listedAs("raced")), std::system_error);
    // A file that was opened and then refused must still be closed.
    EXPECT_EQ(calls->count(Call::openBeneath, "raced"), calls->count(Call::close, "raced"));
}

TEST_F(SourceTest, PathsThatLeaveTheSourceAreRefused) {
    writeFile(dir / "outside.txt", "secret");
    put("sub/in.txt", "in");
    fs::create_symlink(dir.path(), root() / "up");
    // The first four lead outside by "..", by an absolute path or through a link in the middle.
    // The others are refused for their spelling alone, though sub//in.txt and ./sub/in.txt would
    // reach the file in an ordinary open.
    for (const std::string path : {"../outside.txt", "sub/../../outside.txt", "/etc/passwd", "up/outside.txt", "sub//in.txt",
                                   "./sub/in.txt", "sub/in.txt/", ""}) {
        EXPECT_THROW(readAll(listedAs(path)), std::system_error) << path;
    }
    // The same file under its plain path does read, so the refusals above come from the spelling
    // and not from the file.
    EXPECT_EQ(readAll(listedAs("sub/in.txt")), "in");
}

// Names are bytes: two names that differ only in their normalisation or in bytes that are
// not UTF-8 are two files, each listed under a path of its own that survives the state
// files' JSON and reads back that file's bytes.
TEST_F(SourceTest, NamesSpelledAnyWayAreListedByTheirBytesAndReadBackByTheListedPath) {
    const std::string decomposed = "Cafe\xCC\x81";  // "Café" with a combining accent
    const std::string composed = "Caf\xC3\xA9";
    // Replacing bad bytes with U+FFFD would give the two Latin-1 names one path, and composing the
    // text would merge the two accented spellings. Each file holds different bytes, so that the
    // contents tell which file was read.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"R" + std::string("e\xCC\x81") + "sume\xCC\x81/" + decomposed + ".txt", "nfd"},
        {"bad\xFF.txt", "not utf-8"},
        {"twice/" + composed, "composed"},
        {"twice/" + decomposed, "decomposed"},
        {"twice/caf\xE9", "latin-1 e acute"},
        {"twice/caf\xE8", "latin-1 e grave"},
        {"plain/caf\xEF\xBF\xBD", "a real U+FFFD"},
    };
    for (const auto& [path, bytes] : files) put(path, bytes);

    const SourceListing listing = source().list({});
    ASSERT_TRUE(listing.complete);
    // A listing that merged two names would come up short of the seven files here.
    ASSERT_EQ(listing.files.size(), files.size());
    std::set<std::string> read;
    for (const SourceFile& listed : listing.files) {
        EXPECT_EQ(larkspur::Unicode::nfc(listed.path), listed.path) << "a listed path is composed text";
        // Through the ledger's JSON and back, as the run will have it.
        SourceFile again = listed;
        again.path = larkspur::json::decode<std::string>(larkspur::Json::parse(larkspur::json::encode(listed.path).dump()));
        EXPECT_EQ(again.path, listed.path);
        // Two paths that led to the same file would add its bytes only once and leave the set
        // smaller than expected.
        read.insert(readAll(again));
    }
    std::set<std::string> expected;
    for (const auto& [path, bytes] : files) expected.insert(bytes);
    EXPECT_EQ(read, expected) << "each file read back with its own bytes";
    EXPECT_THAT(paths(listing), ::testing::Contains("twice/" + composed)) << "a composed name is its own text";
}

TEST_F(SourceTest, AStopEndsTheReadWithCancelled) {
    put("f.txt", "abc");
    std::stop_source stop;
    // Requested before the read begins; the file itself is readable, so only the token can end
    // this read.
    stop.request_stop();
    EXPECT_THROW(source().read(listedAs("f.txt"), [](ByteView) {}, stop.get_token()), Cancelled);
}

}  // namespace
}  // namespace orrery::test
