#include "LarkspurKit/Json.h"
#include "LarkspurKit/Unicode.h"
#include "drive-and-files/tests/SourceFixture.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <set>
#include <system_error>

namespace orrery::test {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

struct ConsumerFailed : std::exception {};

SourceFile listedAs(const std::string& path) { return {.path = path, .item = path}; }

TEST_F(SourceTest, AnEmptyFileNeverCallsTheConsumerAndAnswersItsDate) {
    put("empty", "");
    setTime("empty", 1600000000, 5);
    int calls = 0;
    const Date date = source().read(listedAs("empty"), [&](ByteView) { ++calls; }, {});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(date, Date::fromUnix(1600000000.000000005));
}

TEST_F(SourceTest, ALargeFileComesInBlocksOfAtMostFourMiBThroughOneBuffer) {
    std::string bytes(9 << 20, '\0');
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
    EXPECT_TRUE(got == bytes);
}

TEST_F(SourceTest, TheDateIsReadAfreshAfterTheRead) {
    put("f.txt", "abc");
    setTime("f.txt", 1600000000, 0);
    const SourceFile listed = source().list({}).files.at(0);
    const Date date = source().read(listed, [&](ByteView) { setTime("f.txt", 1600000100, 0); }, {});
    EXPECT_EQ(date, Date::fromUnix(1600000100));
    EXPECT_NE(date, listed.modified);
}

TEST_F(SourceTest, TheFirstFailureOfAReadWinsAndTheFileIsClosed) {
    put("f.txt", std::string(100, 'a'));
    struct Case {
        const char* what;
        std::function<void(SourceTest&)> arrange;
        std::function<void(ByteView)> consumer;
        std::function<void(const std::exception_ptr&)> expect;
    };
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
        {"open", [](SourceTest& t) { t.calls->add({.call = Call::open, .error = EACCES, .path = "f.txt"}); }, [](ByteView) {},
         isSystemError(EACCES)},
    };
    for (const Case& c : cases) {
        calls = std::make_shared<FaultyCalls>();
        made.reset();
        c.arrange(*this);
        std::exception_ptr thrown;
        try {
            source().read(listedAs("f.txt"), c.consumer, {});
        } catch (...) {
            thrown = std::current_exception();
        }
        ASSERT_TRUE(thrown) << c.what;
        c.expect(thrown);
        EXPECT_EQ(calls->count(Call::close, "f.txt"), calls->count(Call::open, "f.txt") - (std::string(c.what) == "open"))
            << c.what;
        EXPECT_EQ(calls->count(Call::lstat, "f.txt"), 1) << c.what << ": no date is read after a failed read";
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
        const SourceFile listed = *std::find_if(listing.files.begin(), listing.files.end(),
                                                [](const SourceFile& f) { return f.path == "f.txt"; });
        fs::remove(root() / "f.txt");
        c.replace(root() / "f.txt");
        bool consumed = false;
        EXPECT_THROW(source().read(listed, [&](ByteView) { consumed = true; }, {}), std::system_error) << c.what;
        EXPECT_FALSE(consumed) << c.what;
        fs::remove_all(root() / "f.txt");
    }
    // Raced: the entry was a regular file when found and is a FIFO when opened.
    put("raced", "abc");
    calls->setHook([&](Call call, const std::string& path) {
        if (call == Call::open && path.ends_with("/raced")) {
            fs::remove(path);
            ::mkfifo(path.c_str(), 0600);
        }
        return 0;
    });
    EXPECT_THROW(readAll(listedAs("raced")), std::system_error);
    EXPECT_EQ(calls->count(Call::open, "raced"), calls->count(Call::close, "raced"));
}

TEST_F(SourceTest, PathsThatLeaveTheSourceAreRefused) {
    writeFile(dir / "outside.txt", "secret");
    put("sub/in.txt", "in");
    fs::create_symlink(dir.path(), root() / "up");
    for (const std::string path : {"../outside.txt", "sub/../../outside.txt", "/etc/passwd", "up/outside.txt", "sub//in.txt",
                                   "./sub/in.txt", "sub/in.txt/", ""}) {
        EXPECT_THROW(readAll(listedAs(path)), std::system_error) << path;
    }
    EXPECT_EQ(readAll(listedAs("sub/in.txt")), "in");
}

TEST_F(SourceTest, NamesSpelledAnyWayAreListedAsNfcAndReadBackByTheListedPath) {
    const std::string decomposed = "Cafe\xCC\x81";  // "Café" with a combining accent
    const std::string composed = "Caf\xC3\xA9";
    put("R" + std::string("e\xCC\x81") + "sume\xCC\x81/" + decomposed + ".txt", "nfd");
    put("bad\xFF.txt", "not utf-8");
    put("twice/" + composed, "composed");
    put("twice/" + decomposed, "decomposed");

    const SourceListing listing = source().list({});
    ASSERT_TRUE(listing.complete);
    const std::string resume = "R\xC3\xA9sum\xC3\xA9/" + composed + ".txt";
    const std::string bad = "bad\xEF\xBF\xBD.txt";
    EXPECT_THAT(paths(listing), ElementsAre(resume, bad, "twice/" + composed, "twice/" + composed));

    for (const SourceFile& listed : listing.files) {
        // Through the ledger's JSON and back, as the run will have it.
        SourceFile again = listed;
        again.path = larkspur::json::decode<std::string>(larkspur::Json::parse(larkspur::json::encode(listed.path).dump()));
        EXPECT_EQ(again.path, listed.path);
        EXPECT_NO_THROW(readAll(again)) << listed.path;
    }
    EXPECT_EQ(readAll(listedAs(resume)), "nfd");
    EXPECT_EQ(readAll(listedAs(bad)), "not utf-8");
    EXPECT_EQ(readAll(listedAs("twice/" + composed)), "composed") << "the exact spelling comes first";
}

TEST_F(SourceTest, AStopEndsTheReadWithCancelled) {
    put("f.txt", "abc");
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(source().read(listedAs("f.txt"), [](ByteView) {}, stop.get_token()), Cancelled);
}

}  // namespace
}  // namespace orrery::test
