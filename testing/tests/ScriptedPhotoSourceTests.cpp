/*
 * Exercises a photo source that serves scripted assets, resources and albums, and whose reads can
 * be made to fail, hang or stop at a chosen point. Most tests set up a source, run a read through
 * readOf, and compare the resulting Outcome with what the source itself recorded in reads(). Tests
 * of hanging reads run them on a second thread and wait for the source to report the hang before
 * they act, so no sleeps are needed.
 */
#include "testing/Printers.h"
#include "testing/ScriptedPhotoSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <thread>

using namespace orrery;
using namespace orrery::test;
using ::testing::ElementsAre;

namespace {

// What one read handed over and how it ended.
struct Outcome {
    // One entry per callback, so tests can check where the chunks were split as well as the joined
    // bytes. Chunks received before an error stay here.
    std::vector<std::string> chunks;
    int fromNetwork = 0;
    std::exception_ptr error;

    std::string bytes() const {
        std::string out;
        for (const auto& c : chunks) out += c;
        return out;
    }
    // An exception_ptr can only be inspected by rethrowing it. Nullopt means no error or an error
    // of another type, such as Cancelled, so it does not by itself show that the read succeeded.
    std::optional<SourceFailure> failure() const {
        if (!error) return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const SourceError& e) {
            return e.failure();
        } catch (...) {
            return std::nullopt;
        }
    }
    bool cancelled() const {
        if (!error) return false;
        try {
            std::rethrow_exception(error);
        } catch (const Cancelled&) {
            return true;
        } catch (...) {
            return false;
        }
    }
};

// Catches whatever the read throws, so a test can look at the chunks handed over before the
// failure together with the failure itself. By default the network is allowed and the token can
// never be stopped.
Outcome readOf(ScriptedPhotoSource& source, const std::string& assetId, const ResourceRow& row, bool network = true,
               std::stop_token stop = {}) {
    Outcome out;
    try {
        source.read(row, assetId, network, [&] { ++out.fromNetwork; },
                    [&](ByteView chunk) { out.chunks.emplace_back(asText(chunk)); }, stop);
    } catch (...) {
        out.error = std::current_exception();
    }
    return out;
}

// Type and filename pick the resource; the size plays no part in the match. A later test replaces
// the ten bytes with the six of "edited" and still reads them through this row.
const ResourceRow photoRow{.type = 1, .filename = "IMG_1.HEIC", .size = 10};

// Ten bytes in chunks of four give "0123", "4567" and "89", the split that the tests below rely
// on. Returns the source so that a failure or a hang can be chained on.
ScriptedPhotoSource& withPhoto(ScriptedPhotoSource& source) {
    return source.chunkSize(4).addPhoto("A", "IMG_1.HEIC", "0123456789");
}

TEST(ScriptedPhotoSource, SnapshotAndResourcesInTheLibrarysOrder) {
    ScriptedPhotoSource source;
    // B is added before A, and the snapshot must keep that order instead of sorting by id. B is
    // also hidden, which the two counts below tell apart.
    source.add(AssetRow{.id = "B", .hidden = true},
               {ScriptedResource::of(1, "b.jpg", "bb"), ScriptedResource::of(5, "FullSizeRender.jpg", "e")})
        .addPhoto("A", "a.jpg", "a")
        .add(AssetRow{.id = "V", .details = {.video = true}}, {ScriptedResource::of(2, "v.mov", "v")})
        .add(AlbumRow{.id = "L", .title = "Trip", .parents = {"2024"}, .members = {"A", "B"}});

    LibrarySnapshot snapshot = source.snapshot({});
    ASSERT_EQ(snapshot.assets.size(), 3u);
    EXPECT_EQ(snapshot.assets[0].id, "B");
    EXPECT_EQ(snapshot.albums[0].title, "Trip");
    // Without hidden assets only A is a photo; with them B counts too, which makes two. The album
    // count does not change.
    EXPECT_EQ(source.counts(false, {}), (LibraryCounts{.photos = 1, .videos = 1, .albums = 1}));
    EXPECT_EQ(source.counts(true, {}), (LibraryCounts{.photos = 2, .videos = 1, .albums = 1}));

    auto resources = source.resources({"B", "gone", "A"}, {});
    // The unknown id is left out of the result, yet the request below is recorded as asked. The
    // size is checked before the lookups, since operator[] on a map would add a missing key.
    EXPECT_EQ(resources.size(), 2u);
    EXPECT_THAT(resources["B"], ElementsAre(ResourceRow{.type = 1, .filename = "b.jpg", .size = 2},
                                            ResourceRow{.type = 5, .filename = "FullSizeRender.jpg", .size = 1}));
    EXPECT_THAT(source.resourceRequests(), ElementsAre(std::vector<std::string>{"B", "gone", "A"}));

    source.removeAsset("B");
    // Removing an asset also takes it out of the albums that list it, so only A is left in the
    // album.
    EXPECT_EQ(source.snapshot({}).albums[0].members, std::vector<std::string>{"A"});
    EXPECT_TRUE(source.resources({"B"}, {}).empty());

    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(source.snapshot(stop.get_token()), Cancelled);
}

TEST(ScriptedPhotoSource, ReadHandsOverTheBytesInChunks) {
    ScriptedPhotoSource source;
    withPhoto(source);
    Outcome out = readOf(source, "A", photoRow);
    EXPECT_EQ(out.error, nullptr);
    EXPECT_THAT(out.chunks, ElementsAre("0123", "4567", "89"));
    EXPECT_EQ(out.fromNetwork, 0);

    source.add(AssetRow{.id = "E"}, {ScriptedResource::of(1, "empty.jpg", "")});
    // An empty resource gives no chunk at all, not one empty chunk. The read still counts, which
    // is why two reads are recorded below.
    EXPECT_TRUE(readOf(source, "E", {.type = 1, .filename = "empty.jpg"}).chunks.empty());

    auto reads = source.reads();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].end, ReadRecord::End::delivered);
    EXPECT_EQ(reads[0].chunks, 3);
    EXPECT_EQ(reads[0].bytes, 10);
    EXPECT_EQ(reads[0].assetId, "A");
}

TEST(ScriptedPhotoSource, AResourceThatIsNotThereIsGone) {
    ScriptedPhotoSource source;
    withPhoto(source);
    // An unknown asset, a wrong filename and a wrong type all end the same way: the type and the
    // filename must both match.
    EXPECT_EQ(readOf(source, "X", photoRow).failure(), SourceFailure::gone());
    EXPECT_EQ(readOf(source, "A", {.type = 1, .filename = "other.HEIC"}).failure(), SourceFailure::gone());
    EXPECT_EQ(readOf(source, "A", {.type = 2, .filename = "IMG_1.HEIC"}).failure(), SourceFailure::gone());
    source.setResources("A", {ScriptedResource::of(1, "IMG_1.HEIC", "edited")});
    EXPECT_EQ(readOf(source, "A", photoRow).bytes(), "edited");
    source.removeAsset("A");
    EXPECT_EQ(readOf(source, "A", photoRow).failure(), SourceFailure::gone());
}

TEST(ScriptedPhotoSource, CloudBytesNeedTheNetwork) {
    ScriptedPhotoSource source;
    source.chunkSize(2).add(AssetRow{.id = "C"}, {ScriptedResource::of(1, "c.jpg", "cloud", true)});
    const ResourceRow row{.type = 1, .filename = "c.jpg"};

    // With the network refused, a cloud resource fails before any chunk and before the network
    // callback.
    Outcome local = readOf(source, "C", row, false);
    EXPECT_EQ(local.failure(), SourceFailure::notLocal());
    EXPECT_TRUE(local.chunks.empty());
    EXPECT_EQ(local.fromNetwork, 0);

    Outcome downloaded;
    // Calls read directly because the callback itself has to check the order: the network is
    // announced once, before the first chunk arrives.
    source.read(row, "C", true, [&] { downloaded.fromNetwork++; EXPECT_TRUE(downloaded.chunks.empty()); },
                [&](ByteView chunk) { downloaded.chunks.emplace_back(asText(chunk)); }, {});
    EXPECT_EQ(downloaded.fromNetwork, 1);
    EXPECT_EQ(downloaded.bytes(), "cloud");
    EXPECT_TRUE(source.reads().back().fromNetwork);
}

TEST(ScriptedPhotoSource, EveryFailureKindOnTheChosenRead) {
    const std::vector<SourceFailure> kinds = {SourceFailure::network(3169), SourceFailure::other("PHPhotosErrorDomain 9"),
                                              SourceFailure::notLocal(), SourceFailure::offline(),
                                              SourceFailure::gone()};
    for (const auto& failure : kinds) {
        ScriptedPhotoSource source;
        // Read numbers start at 1, so the first and third reads succeed and only the second fails.
        // In reads() that one has index 1. Each kind gets a new source, so the numbering starts
        // afresh.
        withPhoto(source).failRead("A", "IMG_1.HEIC", failure, {.read = 2});
        EXPECT_EQ(readOf(source, "A", photoRow).error, nullptr) << failure.description();
        Outcome second = readOf(source, "A", photoRow);
        EXPECT_EQ(second.failure(), failure);
        EXPECT_TRUE(second.chunks.empty());
        EXPECT_EQ(readOf(source, "A", photoRow).bytes(), "0123456789") << failure.description();
        EXPECT_EQ(source.reads()[1].end, ReadRecord::End::failed);
        EXPECT_EQ(source.reads()[1].failure, failure);
    }
}

TEST(ScriptedPhotoSource, AFailureCanComeAfterSomeChunksOrOnEveryRead) {
    ScriptedPhotoSource source;
    // With no read number the failure applies to every read, hence the loop. One chunk, "0123",
    // comes through each time before the error.
    withPhoto(source).failRead("A", "IMG_1.HEIC", SourceFailure::network(3301), {.afterChunks = 1});
    for (int i = 0; i < 2; ++i) {
        Outcome out = readOf(source, "A", photoRow);
        EXPECT_EQ(out.failure(), SourceFailure::network(3301));
        EXPECT_THAT(out.chunks, ElementsAre("0123"));
    }
    // Past the last chunk, the failure comes at the end.
    ScriptedPhotoSource late;
    withPhoto(late).failRead("A", "IMG_1.HEIC", SourceFailure::offline(), {.afterChunks = 50});
    Outcome out = readOf(late, "A", photoRow);
    EXPECT_EQ(out.bytes(), "0123456789");
    EXPECT_EQ(out.failure(), SourceFailure::offline());
}

TEST(ScriptedPhotoSource, AChunkCallbackThatFailsEndsTheReadWithExactlyItsException) {
    // The id shows that the exception arrives with its content intact, not merely that something
    // of this type was thrown.
    struct Refused : std::exception {
        int id;
        explicit Refused(int id) : id(id) {}
    };
    ScriptedPhotoSource source;
    withPhoto(source);
    int chunks = 0;
    try {
        source.read(photoRow, "A", true, [] {},
                    [&](ByteView) {
                        if (++chunks == 2) throw Refused(42);
                    },
                    {});
        // FAIL returns from the test function, so the checks after the catch run only when the
        // read threw.
        FAIL() << "the read returned";
    } catch (const Refused& e) {
        EXPECT_EQ(e.id, 42);
    }
    EXPECT_EQ(chunks, 2);  // no chunk after the one that failed
    EXPECT_EQ(source.reads()[0].end, ReadRecord::End::callbackThrew);
    // The chunk whose callback threw is counted as well, so the record says 2 although only one
    // was accepted.
    EXPECT_EQ(source.reads()[0].chunks, 2);

    // A drive failure thrown by the callback passes unchanged, not as a source failure.
    try {
        source.read(photoRow, "A", true, [] {}, [](ByteView) { throw DriveError(DriveFailure::full()); }, {});
        FAIL() << "the read returned";
    } catch (const DriveError& e) {
        EXPECT_EQ(e.failure(), DriveFailure::full());
    }
}

TEST(ScriptedPhotoSource, AHangingReadEndsAsCancelledWhenStopped) {
    ScriptedPhotoSource source;
    withPhoto(source).hangRead("A", "IMG_1.HEIC", {.read = 1, .afterChunks = 1});
    // Declared before the thread, and so destroyed after it. If the assertion below returns early,
    // the jthread's destructor requests a stop and joins while this object still exists.
    Outcome out;
    std::jthread reader([&](std::stop_token stop) { out = readOf(source, "A", photoRow, true, stop); });
    // The stop must come after the hang is reached. An earlier one could end the read before its
    // first chunk, and the check for "0123" would fail.
    ASSERT_TRUE(source.waitUntilHanging(1));
    EXPECT_EQ(source.readsStarted(), 1);
    reader.request_stop();
    // The reader writes the outcome without a lock, so it may be looked at only after the join.
    reader.join();

    EXPECT_TRUE(out.cancelled());
    EXPECT_EQ(out.failure(), std::nullopt);
    EXPECT_THAT(out.chunks, ElementsAre("0123"));
    EXPECT_EQ(source.hanging(), 0);
    EXPECT_EQ(source.reads()[0].end, ReadRecord::End::cancelled);
    EXPECT_EQ(source.reads()[0].failure, std::nullopt);

    // Only the first read was scripted to hang.
    EXPECT_EQ(readOf(source, "A", photoRow).bytes(), "0123456789");
}

TEST(ScriptedPhotoSource, AReleasedReadGoesOn) {
    ScriptedPhotoSource source;
    // No read number is given, so both of the reads below hang.
    withPhoto(source).hangRead("A", "IMG_1.HEIC");
    Outcome first, second;
    std::jthread a([&](std::stop_token stop) { first = readOf(source, "A", photoRow, true, stop); });
    std::jthread b([&](std::stop_token stop) { second = readOf(source, "A", photoRow, true, stop); });
    ASSERT_TRUE(source.waitUntilHanging(2));
    // Neither thread is asked to stop, so both reads must go on to deliver all ten bytes instead
    // of ending as cancelled.
    source.releaseHangingReads();
    a.join();
    b.join();
    EXPECT_EQ(first.bytes(), "0123456789");
    EXPECT_EQ(second.bytes(), "0123456789");
}

TEST(ScriptedPhotoSource, AReadStoppedBeforeItStartsHandsOverNothing) {
    ScriptedPhotoSource source;
    withPhoto(source);
    std::stop_source stop;
    stop.request_stop();
    Outcome out = readOf(source, "A", photoRow, true, stop.get_token());
    EXPECT_TRUE(out.cancelled());
    EXPECT_TRUE(out.chunks.empty());

    // A stop requested between chunks ends the read before the next one.
    std::stop_source midway;
    std::vector<std::string> chunks;
    // The callback requests the stop while it handles the first chunk. That chunk has already been
    // handed over, so exactly one is seen.
    EXPECT_THROW(source.read(photoRow, "A", true, [] {},
                             [&](ByteView chunk) {
                                 chunks.emplace_back(asText(chunk));
                                 midway.request_stop();
                             },
                             midway.get_token()),
                 Cancelled);
    EXPECT_THAT(chunks, ElementsAre("0123"));
}

TEST(ScriptedPhotoSource, ConcurrentReadsAreRecordedEach) {
    ScriptedPhotoSource source;
    for (int i = 0; i < 8; ++i) source.addPhoto("P" + std::to_string(i), "p.jpg", std::string(100, char('a' + i)));
    source.chunkSize(7);
    // Sized up front so that each thread writes only its own element; the vector never reallocates
    // and needs no lock.
    std::vector<std::string> got(8);
    {
        std::vector<std::jthread> readers;
        for (int i = 0; i < 8; ++i)
            readers.emplace_back([&, i] {
                for (int n = 0; n < 10; ++n)
                    got[i] = readOf(source, "P" + std::to_string(i), {.type = 1, .filename = "p.jpg"}).bytes();
            });
        // Eight threads with ten reads each make 80. Started does not mean finished: it is the end
        // of this block, where the jthreads are joined, that makes the results ready to compare.
        EXPECT_TRUE(source.waitUntilStarted(80));
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], std::string(100, char('a' + i)));
    EXPECT_EQ(source.reads().size(), 80u);
}

}  // namespace
