/*
 * Runs a LivePhotoSource against a scripted photo library and checks what it returns, what it asks
 * the library for and how library errors come out. A typical test fills the library's assets,
 * collections, resources or cloud entries, or installs a hook such as onData, then calls the
 * source and compares the result with the library's own record of requests. A hook has to be
 * installed before the call, because it plays the library's side: it answers at once, from another
 * thread, or not at all. Loops over cases that use a library build a fresh fixture for each case,
 * so recorded requests do not carry over. The error mapping tests at the end need no library and
 * call a static function.
 */
#include "photos-source/LivePhotoSource.h"

#include "testing/ScriptedLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace orrery {
namespace {

namespace ph = platform::photos;
using Library = ph::ScriptedLibrary;
using namespace std::chrono_literals;

// Sets the identifier and leaves the other fields at their defaults, so a test spells out just the
// fields it depends on.
ph::Asset asset(std::string id) { return ph::Asset{.localIdentifier = std::move(id)}; }

// The title is optional so that an untitled album (nullopt) can be told apart from one whose title
// is an empty string; the snapshot tests rely on passing nullopt.
ph::Collection album(std::string id, std::optional<std::string> title) {
    return {.kind = ph::Collection::Kind::album, .localIdentifier = std::move(id), .localizedTitle = std::move(title)};
}
ph::Collection folder(std::string id, std::optional<std::string> title) {
    return {.kind = ph::Collection::Kind::folder, .localIdentifier = std::move(id), .localizedTitle = std::move(title)};
}

// The library must be declared before the source, since members are initialized in declaration
// order and the source is built from the pointer. Tests fill the library after both exist, so the
// source has to read it when called, not when constructed.
struct Fixture {
    std::shared_ptr<Library> library = std::make_shared<Library>();
    LivePhotoSource source{library};
};

// --- snapshot, totals, resources ---------------------------------------------------

struct BatchCase {
    int count;
    // Half-open ranges of asset positions: {1000, 1001} is the single asset at position 1000.
    std::vector<std::pair<int64_t, int64_t>> ranges;
    std::vector<size_t> cloudBatchSizes;
};

TEST(LivePhotoSourceSnapshot, ReadsAssetsAndCloudIdentifiersInBatchesOfAThousand) {
    // The sizes sit on the batch boundary. An empty library must cause no read and no cloud
    // request, 1000 assets must not cause a trailing empty batch, and 1001 must spill one asset
    // into a second batch.
    const std::vector<BatchCase> cases = {
        {0, {}, {}},
        {1000, {{0, 1000}}, {1000}},
        {1001, {{0, 1000}, {1000, 1001}}, {1000, 1}},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.count);
        Fixture f;
        for (int i = 0; i < c.count; ++i) {
            f.library->assets.push_back(asset("A" + std::to_string(i)));
            f.library->cloud["A" + std::to_string(i)] = {.cloudIdentifier = "C" + std::to_string(i)};
        }
        LibrarySnapshot snapshot = f.source.snapshot({});
        ASSERT_EQ(snapshot.assets.size(), static_cast<size_t>(c.count));
        // Compared without sorting, so for these small sizes the order of the reads is checked
        // too. The large library test below has to sort first.
        EXPECT_EQ(f.library->rangesRead(), c.ranges);
        std::vector<size_t> sizes;
        for (const auto& batch : f.library->cloudBatches()) sizes.push_back(batch.size());
        EXPECT_EQ(sizes, c.cloudBatchSizes);
        for (int i = 0; i < c.count; ++i) {
            // ASSERT stops at the first wrong row; with EXPECT, one shifted row could print a
            // thousand failures.
            ASSERT_EQ(snapshot.assets[i].id, "A" + std::to_string(i));
            ASSERT_EQ(snapshot.assets[i].cloudId, "C" + std::to_string(i));
        }
        if (c.count == 0) {
            EXPECT_TRUE(snapshot.albums.empty());
            EXPECT_EQ(f.source.counts(true, {}), (LibraryCounts{0, 0, 0}));
        }
    }
}

// A library without a cloud is not asked for cloud identifiers: its rows have none, and
// the rows and albums are read as from any library. A library with a cloud, of any
// size, is still asked (above).
TEST(LivePhotoSourceSnapshot, AsksALibraryWithoutACloudForNoCloudIdentifier) {
    Fixture f;
    f.library->libraryTraits = {.plainFolder = true};
    for (int i = 0; i < 1500; ++i) {
        f.library->assets.push_back(asset("A" + std::to_string(i)));
        // The cloud entries are filled in even though they must not be used: if the source did
        // ask, the rows would carry identifiers and the none_of check below would fail.
        f.library->cloud["A" + std::to_string(i)] = {.cloudIdentifier = "C" + std::to_string(i)};
    }
    // A3 lies in the first batch of a thousand and A1400 in the second, so the member list spans
    // both.
    f.library->collections = {{.collection = album("L1", "Trip"), .members = {"A3", "A1400"}}};
    const LibrarySnapshot snapshot = f.source.snapshot({});
    EXPECT_TRUE(f.library->cloudBatches().empty());
    ASSERT_EQ(snapshot.assets.size(), 1500u);
    EXPECT_EQ(snapshot.assets[1400].id, "A1400");
    EXPECT_TRUE(std::ranges::none_of(snapshot.assets, [](const AssetRow& row) { return row.cloudId.has_value(); }));
    ASSERT_EQ(snapshot.albums.size(), 1u);
    EXPECT_EQ(snapshot.albums[0].members, (std::vector<std::string>{"A3", "A1400"}));
}

// A large library's batches are read on several threads: every row still lands in the
// library's order with its own cloud identifier, every batch is read once, and a row
// whose identifier repeats an earlier one's leaves the cloud identifier to the first.
TEST(LivePhotoSourceSnapshot, ReadsALargeLibraryInOrderWhateverThreadReadsEachBatch) {
    // Twenty full batches and one of 500, which gives the 21 ranges expected below.
    constexpr int count = 20500;
    Fixture f;
    for (int i = 0; i < count; ++i) {
        f.library->assets.push_back(asset("A" + std::to_string(i)));
        // Ratings run 0 to 4 by position, and a 0 is expected back as no rating. Together with the
        // gap at each seventh cloud entry, this makes a row that received a neighbour's data show
        // up as a mismatch.
        f.library->assets.back().rating = i % 5;
        if (i % 7 != 0) f.library->cloud["A" + std::to_string(i)] = {.cloudIdentifier = "C" + std::to_string(i)};
    }
    // Repeats the identifier of row 10 from a different batch: row 10 is in the first, row 19000
    // in the twentieth. A10 has a cloud entry, as 10 % 7 is 3, so row 10 must keep C10 and row
    // 19000 must have none, whichever batch is finished first.
    f.library->assets[19000].localIdentifier = "A10";
    const LibrarySnapshot snapshot = f.source.snapshot({});
    ASSERT_EQ(snapshot.assets.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const AssetRow& row = snapshot.assets[i];
        if (i == 19000) {
            EXPECT_EQ(row.id, "A10");
            EXPECT_FALSE(row.cloudId);
            continue;
        }
        ASSERT_EQ(row.id, "A" + std::to_string(i));
        ASSERT_EQ(row.details.rating, i % 5 ? std::optional<int64_t>(i % 5) : std::nullopt);
        ASSERT_EQ(row.cloudId, i % 7 ? std::optional<std::string>("C" + std::to_string(i)) : std::nullopt);
    }
    auto ranges = f.library->rangesRead();
    // Threads may record their ranges in any order. Sorting makes the comparison depend on which
    // ranges were read, not when; a batch read twice would still show as an extra entry.
    std::sort(ranges.begin(), ranges.end());
    ASSERT_EQ(ranges.size(), 21u);
    // The upper end is clipped to the asset count: for b = 20 the expected range is {20000,
    // 20500}, not {20000, 21000}.
    for (size_t b = 0; b < ranges.size(); ++b)
        EXPECT_EQ(ranges[b], std::make_pair(int64_t(b * 1000), std::min<int64_t>(count, int64_t(b * 1000 + 1000))));
    EXPECT_EQ(f.library->cloudBatches().size(), 21u);
}

TEST(LivePhotoSourceSnapshot, AsksForHiddenAssetsEveryBurstPhotoAndMetadata) {
    Fixture f;
    f.library->assets = {asset("plain"), asset("burst1"), asset("burst2"), asset("hidden")};
    // Both photos belong to burst B but just burst1 represents it. A fetch without
    // includeAllBurstAssets could drop burst2, and the size check would then see fewer than four
    // rows.
    f.library->assets[1].burstIdentifier = f.library->assets[2].burstIdentifier = "B";
    f.library->assets[1].representsBurst = true;
    f.library->assets[3].isHidden = true;
    LibrarySnapshot snapshot = f.source.snapshot({});
    ASSERT_EQ(snapshot.assets.size(), 4u);
    EXPECT_TRUE(snapshot.assets[3].hidden);
    // at(0) throws if the source made no fetch, which fails the test instead of reading past the
    // end.
    ph::FetchOptions options = f.library->fetchOptions().at(0);
    EXPECT_TRUE(options.includeHiddenAssets);
    EXPECT_TRUE(options.includeAllBurstAssets);
    EXPECT_TRUE(options.prefetchExtendedMetadata);
}

TEST(LivePhotoSourceSnapshot, MapsEveryFieldAndLeavesEmptyWhatTheLibraryLacks) {
    Fixture f;
    ph::Asset full = asset("full");
    full.creationDate = Date{100};
    full.modificationDate = Date{200};
    full.adjustmentTimestamp = Date{150};
    full.hasAdjustments = true;
    full.isFavorite = true;
    full.location = ph::Coordinate{41.9, 12.5};
    full.extendedMetadata = ph::ExtendedMetadata{.caption = "Cafe\u0301", .keywords = {"b", "a"}};
    full.rating = 4;
    full.mediaType = ph::MediaType::video;
    // Bit 40 does not fit in 32 bits, so the value survives only if the subtypes stay 64 bits wide
    // all the way through.
    full.mediaSubtypes = 8 | (1ull << 40);
    ph::Asset bare = asset("bare");
    bare.rating = 0;
    f.library->assets = {full, bare};
    f.library->cloud["full"] = {.cloudIdentifier = "cloud-full"};
    // An error for one cloud identifier must leave that row without one and must not fail the
    // snapshot; the row for "full" is still complete.
    f.library->cloud["bare"] = {.error = ph::Error::make("CloudDomain", 7)};

    LibrarySnapshot snapshot = f.source.snapshot({});
    AssetRow expectedFull{.id = "full",
                          .cloudId = "cloud-full",
                          .created = Date{100},
                          .modified = Date{200},
                          .adjusted = Date{150},
                          .edited = true,
                          .hidden = false,
                          .details = {.favorite = true,
                                      .latitude = 41.9,
                                      .longitude = 12.5,
                                      .caption = "Caf\u00e9",
                                      .keywords = {"b", "a"},
                                      .rating = 4,
                                      .subtypes = 8 | (1ull << 40),
                                      .video = true}};
    EXPECT_EQ(snapshot.assets.at(0), expectedFull);
    // Everything but the identifier is at its default. In particular the rating of 0 set above
    // must arrive as absent, not as 0.
    EXPECT_EQ(snapshot.assets.at(1), (AssetRow{.id = "bare"}));
}

TEST(LivePhotoSourceSnapshot, WalksAlbumsDepthFirstWithTheirFolderTitles) {
    Fixture f;
    f.library->assets = {asset("a"), asset("b"), asset("h")};
    f.library->assets[2].isHidden = true;
    using Node = Library::Node;
    // The tree holds the awkward shapes: a folder in a folder, an empty folder, an album without a
    // title, a folder without a title, and a collection that is neither album nor folder. The
    // hidden asset h is a member of Rome and must stay in its list.
    f.library->collections = {
        Node{.collection = folder("F1", "Trips"),
             .children = {Node{.collection = folder("F2", "2024"),
                               .children = {Node{.collection = album("Rome", "Rome"), .members = {"b", "h"}}}},
                          Node{.collection = folder("F3", "Empty")},
                          Node{.collection = album("Paris", "Paris"), .members = {"a"}}}},
        Node{.collection = album("U", std::nullopt), .members = {}},
        Node{.collection = folder("F4", std::nullopt), .children = {Node{.collection = album("In", "In")}}},
        Node{.collection = {.kind = ph::Collection::Kind::other, .localIdentifier = "smart", .localizedTitle = "Smart"}},
    };
    LibrarySnapshot snapshot = f.source.snapshot({});
    // Rome comes before Paris because F2 is walked to its end before F1's later children. Folders
    // yield no row of their own, so the empty F3 leaves no trace, and neither does the smart
    // collection. An untitled folder still takes its place among the parents, as an empty string.
    const std::vector<AlbumRow> expected = {
        {.id = "Rome", .title = "Rome", .parents = {"Trips", "2024"}, .members = {"b", "h"}},
        {.id = "Paris", .title = "Paris", .parents = {"Trips"}, .members = {"a"}},
        {.id = "U", .title = "", .parents = {}, .members = {}},
        {.id = "In", .title = "In", .parents = {""}, .members = {}},
    };
    EXPECT_EQ(snapshot.albums, expected);

    // The totals count the same albums without fetching any member list.
    const int64_t fetchesBefore = f.library->albumFetches();
    // The four are Rome, Paris, U and In. The fetch count was taken after the snapshot had done
    // its own fetching, so the comparison below measures the counting alone.
    EXPECT_EQ(f.source.counts(false, {}).albums, 4);
    EXPECT_EQ(f.library->albumFetches(), fetchesBefore);
}

TEST(LivePhotoSourceCounts, CountsHiddenOnlyWhenAskedAndEveryNonVideoAsAPhoto) {
    Fixture f;
    f.library->assets = {asset("photo"), asset("video"), asset("audio"), asset("hidden"), asset("b1"), asset("b2")};
    f.library->assets[1].mediaType = ph::MediaType::video;
    f.library->assets[2].mediaType = ph::MediaType::audio;
    f.library->assets[3].isHidden = true;
    f.library->assets[4].burstIdentifier = f.library->assets[5].burstIdentifier = "B";
    f.library->assets[4].representsBurst = true;
    // The four photos are "photo", "audio", "b1" and "b2": audio counts as a photo, and so does
    // the burst picture that does not represent its burst. Asking for hidden assets adds the
    // fifth.
    EXPECT_EQ(f.source.counts(false, {}), (LibraryCounts{.photos = 4, .videos = 1, .albums = 0}));
    EXPECT_EQ(f.source.counts(true, {}), (LibraryCounts{.photos = 5, .videos = 1, .albums = 0}));
}

TEST(LivePhotoSourceResources, ListsKnownAssetsInOrderAndNamesNamelessResources) {
    Fixture f;
    f.library->assets = {asset("A"), asset("H"), asset("E")};
    f.library->assets[1].isHidden = true;
    f.library->resources["A"] = {{.assetLocalIdentifier = "A", .type = 1, .filename = "IMG_1.HEIC", .dataSize = 10},
                                 {.assetLocalIdentifier = "A", .type = 16}};
    f.library->resources["H"] = {{.assetLocalIdentifier = "H", .type = 2, .filename = "V.MOV"}};
    // An asset the library knows but that has no resources (E) gets an entry with an empty list,
    // while an unknown one gets no entry at all, so a caller can tell the two apart. The hidden
    // asset is listed like the others.
    auto listed = f.source.resources({"A", "H", "E", "missing"}, {});
    const std::map<std::string, std::vector<ResourceRow>> expected = {
        {"A", {{.type = 1, .filename = "IMG_1.HEIC", .size = 10}, {.type = 16, .filename = "resource.16"}}},
        {"H", {{.type = 2, .filename = "V.MOV"}}},
        {"E", {}},
    };
    EXPECT_EQ(listed, expected);
}

// --- authorization and thumbnails -----------------------------------------------

TEST(LivePhotoSourceAccess, MapsTheLibraryStatus) {
    using A = LivePhotoSource::Access;
    // Values outside 0 to 4 fall back to notAsked, so an unexpected status does not read as access
    // granted.
    const std::vector<std::pair<int64_t, A>> table = {{0, A::notAsked}, {1, A::restricted}, {2, A::denied},
                                                      {3, A::allowed},  {4, A::limited},    {5, A::notAsked},
                                                      {-1, A::notAsked}};
    for (auto [status, access] : table) {
        Fixture f;
        f.library->status = status;
        EXPECT_EQ(f.source.access(), access) << status;
    }
}

TEST(LivePhotoSourceAccess, AskWaitsForTheAnswerFromAnotherThread) {
    Fixture f;
    f.library->status = 0;
    // Declared after the fixture so that it is destroyed, and therefore joined, before the library
    // and source go away.
    std::jthread answering;
    f.library->onAuthorization = [&](std::function<void(int64_t)> handler) {
        // The handler is copied into the thread because the hook's parameter ends when the hook
        // returns. It is then called twice: the first answer, 4, must decide the result, and the
        // second may arrive after ask has returned and must do no harm.
        answering = std::jthread([handler] { handler(4); handler(2); });
    };
    EXPECT_EQ(f.source.ask(), LivePhotoSource::Access::limited);
}

TEST(LivePhotoSourceThumb, FirstImageWinsAndHiddenAssetsGetNone) {
    Fixture f;
    f.library->assets = {asset("A"), asset("H")};
    f.library->assets[1].isHidden = true;
    int requests = 0;
    // The hook counts its calls so that the final check can show that the hidden and the unknown
    // asset were turned away without an image request. The network must stay off for a thumbnail.
    f.library->onImage = [&](const Library::ImageRequest& request) {
        ++requests;
        EXPECT_EQ(request.targetWidth, 64);
        EXPECT_EQ(request.contentMode, 1);
        EXPECT_FALSE(request.options.networkAccessAllowed);
        request.handler(ph::Image{.encoded = {std::byte{1}}, .targetWidth = request.targetWidth});
        // A second, different image for the same request; the check on the encoded bytes fails if
        // it replaces the first.
        request.handler(ph::Image{.encoded = {std::byte{2}}});
    };
    auto image = f.source.thumb("A", 64);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->encoded, std::vector<std::byte>{std::byte{1}});
    EXPECT_FALSE(f.source.thumb("H", 64));
    EXPECT_FALSE(f.source.thumb("nope", 64));
    EXPECT_EQ(requests, 1);
}

TEST(LivePhotoSourceThumb, AStoppedThumbCancelsTheLibrarysRequest) {
    Fixture f;
    f.library->assets = {asset("A")};
    std::stop_source stop;
    ph::RequestId asked = 0;
    // The library keeps the request unanswered; the viewer goes meanwhile.
    f.library->onImage = [&](const Library::ImageRequest& request) {
        asked = request.id;
        // No image is ever delivered here, so thumb can return only because of the stop. It must
        // give back nothing and cancel exactly the one request, by the id recorded above.
        stop.request_stop();
    };
    EXPECT_FALSE(f.source.thumb("A", 64, stop.get_token()));
    EXPECT_EQ(f.library->imageCancellations(), std::vector<ph::RequestId>{asked});
}

// --- reading ------------------------------------------------------------------------

struct ReadFixture : Fixture {
    ResourceRow row{.type = 1, .filename = "IMG_1.JPG"};
    std::string received;
    int fromNetworkCalls = 0;
    std::function<void()> fromNetwork = [this] { ++fromNetworkCalls; };
    PhotoSource::Chunk chunk = [this](ByteView piece) { received += asText(piece); };

    ReadFixture() {
        library->assets = {asset("A")};
        library->resources["A"] = {{.assetLocalIdentifier = "A", .type = 1, .filename = "IMG_1.JPG"}};
    }
    void read(std::stop_token stop = {}, bool network = true) {
        source.read(row, "A", network, fromNetwork, chunk, stop);
    }
};

ph::Bytes bytes(std::string_view text) { return asBytes(text); }

TEST(LivePhotoSourceRead, DeliversPiecesInOrderAndPassesTheNetworkChoice) {
    for (bool network : {true, false}) {
        ReadFixture f;
        f.library->onData = [](const Library::DataRequest& r) {
            r.data(bytes("ab"));
            r.data(bytes("cd"));
            r.completion(std::nullopt);
        };
        f.read({}, network);
        EXPECT_EQ(f.received, "abcd");
        EXPECT_EQ(f.library->dataRequests().at(0).networkAccessAllowed, network);
        // Permission to use the network is not the same as using it: without a progress report,
        // fromNetwork must not be called, even when the network is allowed.
        EXPECT_EQ(f.fromNetworkCalls, 0);
    }
}

TEST(LivePhotoSourceRead, EmptyResourceEndsNormally) {
    ReadFixture f;
    // Completion arrives with no piece before it. The read must take that as a normal end, without
    // waiting for data.
    f.library->onData = [](const Library::DataRequest& r) { r.completion(std::nullopt); };
    f.read();
    EXPECT_EQ(f.received, "");
}

TEST(LivePhotoSourceRead, UnknownAssetOrResourceIsGoneWithoutARequest) {
    // A resource is found only when asset, type and name all match, and the name is compared with
    // regard to case: IMG_1.jpg does not find IMG_1.JPG.
    const std::vector<std::pair<std::string, ResourceRow>> cases = {
        {"A", {.type = 1, .filename = "IMG_1.jpg"}},  // same type, other name
        {"A", {.type = 2, .filename = "IMG_1.JPG"}},  // same name, other type
        {"missing", {.type = 1, .filename = "IMG_1.JPG"}},
    };
    for (const auto& [id, row] : cases) {
        ReadFixture f;
        std::stop_source stopped;
        stopped.request_stop();  // gone is found before the cancellation counts
        try {
            f.source.read(row, id, true, f.fromNetwork, f.chunk, stopped.get_token());
            ADD_FAILURE() << "read succeeded";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.failure(), SourceFailure::gone());
        }
        EXPECT_TRUE(f.library->dataRequests().empty());
    }
}

TEST(LivePhotoSourceRead, MatchesTheNamelessResourceByItsMadeUpName) {
    ReadFixture f;
    f.library->resources["A"] = {{.assetLocalIdentifier = "A", .type = 16}};
    // The name is the one resources() makes up for a nameless resource of type 16, so a row from
    // the listing can be handed back to read unchanged.
    f.row = {.type = 16, .filename = "resource.16"};
    f.library->onData = [](const Library::DataRequest& r) {
        r.data(bytes("aae"));
        r.completion(std::nullopt);
    };
    f.read();
    EXPECT_EQ(f.received, "aae");
}

TEST(LivePhotoSourceRead, AlreadyCancelledStartsTheRequestAndCancelsItOnceItsIdIsKnown) {
    ReadFixture f;
    std::stop_source stopped;
    stopped.request_stop();
    // No onData hook is set, so the request stays unanswered and the cancellation alone ends the
    // read. The request is still recorded once, because its id is what the cancel call needs.
    EXPECT_THROW(f.read(stopped.get_token()), Cancelled);
    ASSERT_EQ(f.library->dataRequests().size(), 1u);
    EXPECT_EQ(f.library->cancellations(), std::vector<ph::RequestId>{f.library->dataRequests()[0].id});
    // What the library reports afterwards reaches nobody.
    f.library->dataRequests()[0].data(bytes("late"));
    f.library->dataRequests()[0].completion(std::nullopt);
    EXPECT_EQ(f.received, "");
}

TEST(LivePhotoSourceRead, CancellingDuringTheRequestEndsTheReadAndCancelsTheRequest) {
    ReadFixture f;
    std::stop_source stop;
    std::exception_ptr outcome;
    std::jthread reader([&] {
        try {
            f.read(stop.get_token());
        } catch (...) {
            outcome = std::current_exception();
        }
    });
    // Waits until the reader thread has made its request; before that, the index 0 used below
    // would not exist.
    ASSERT_TRUE(f.library->waitForDataRequests(1, 10s));
    f.library->dataRequests()[0].data(bytes("ab"));
    stop.request_stop();
    // The join makes it safe for this thread to look at outcome, which the reader thread writes
    // without a lock.
    reader.join();
    ASSERT_TRUE(outcome);
    EXPECT_THROW(std::rethrow_exception(outcome), Cancelled);
    EXPECT_EQ(f.library->cancellations(), std::vector<ph::RequestId>{f.library->dataRequests()[0].id});
    // The piece that arrived before the stop was already passed to the chunk, and cancelling does
    // not take it back.
    EXPECT_EQ(f.received, "ab");
}

// Derived from std::exception and unrelated to SourceError, so the test can tell a failure passed
// through untouched from one that was converted.
struct ChunkFailed : std::exception {};

TEST(LivePhotoSourceRead, AChunkFailureOnTheSecondPieceEndsTheReadWithExactlyThatFailure) {
    ReadFixture f;
    int calls = 0;
    f.chunk = [&](ByteView) {
        if (++calls == 2) throw ChunkFailed{};
    };
    f.library->onData = [](const Library::DataRequest& r) {
        r.data(bytes("1"));
        r.data(bytes("2"));
        r.data(bytes("3"));
        // This error would map to "gone" on its own. It comes after the chunk has failed, and the
        // first failure must win; likewise the third piece must not reach the chunk, which keeps
        // calls at 2.
        r.completion(ph::Error::make(ph::photosErrorDomain, 3303));
    };
    EXPECT_THROW(f.read(), ChunkFailed);
    EXPECT_EQ(calls, 2);
    // Failed inside the request call, so the request is cancelled once its id is known.
    EXPECT_EQ(f.library->cancellations(), std::vector<ph::RequestId>{f.library->dataRequests()[0].id});
}

TEST(LivePhotoSourceRead, AChunkFailureAfterTheIdIsKnownCancelsTheRequestOnItsThread) {
    ReadFixture f;
    f.chunk = [](ByteView) { throw SourceError(SourceFailure::other("disk")); };
    std::jthread framework;
    f.library->onData = [&](const Library::DataRequest& r) {
        // The request is captured by value, because the thread can outlive the hook's reference to
        // it.
        framework = std::jthread([r] {
            r.data(bytes("1"));
            r.data(bytes("2"));
            r.completion(std::nullopt);
        });
    };
    try {
        f.read();
        ADD_FAILURE() << "read succeeded";
    } catch (const SourceError& e) {
        EXPECT_EQ(e.failure(), SourceFailure::other("disk"));
    }
    // The read may return while the library's thread is still working through its handlers, so the
    // cancellations are counted after the join. There must be one, although a second piece follows
    // the failure.
    framework.join();
    EXPECT_EQ(f.library->cancellations().size(), 1u);
}

TEST(LivePhotoSourceRead, FromNetworkOnceHoweverManyProgressReports) {
    struct Case {
        int reportsBefore;
        int reportsAfter;
        int expected;
    };
    // In {5, 3, 1} eight reports make one call. In {0, 4, 0} the reports come after completion and
    // must be ignored. In {1, 0, 1} the single report is 0.0, so a report counts whatever its
    // fraction.
    for (Case c : std::vector<Case>{{0, 0, 0}, {1, 0, 1}, {5, 3, 1}, {0, 4, 0}}) {
        ReadFixture f;
        f.library->onData = [&](const Library::DataRequest& r) {
            for (int i = 0; i < c.reportsBefore; ++i) r.progress(i / 10.0);
            r.data(bytes("x"));
            r.completion(std::nullopt);
            for (int i = 0; i < c.reportsAfter; ++i) r.progress(1.0);
        };
        f.read();
        EXPECT_EQ(f.fromNetworkCalls, c.expected) << c.reportsBefore << "/" << c.reportsAfter;
    }
}

TEST(LivePhotoSourceRead, HandlersOnManyThreadsResumeTheReadOnce) {
    ReadFixture f;
    // Atomic because the callback runs on the library's threads, where two calls could overlap if
    // the once-only rule were broken.
    std::atomic<int> fromNetwork{0};
    f.fromNetwork = [&] { ++fromNetwork; };
    std::vector<std::jthread> threads;
    f.library->onData = [&](const Library::DataRequest& r) {
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([r, i] {
                r.progress(0.5);
                // Odd threads complete normally and even ones with the network error, and the
                // first to arrive settles the read. Both outcomes are therefore accepted below,
                // but a failure has to be exactly the network one.
                if (i % 2) r.completion(std::nullopt);
                else r.completion(ph::Error::make(ph::photosErrorDomain, ph::networkErrorCode));
            });
    };
    try {
        f.read();
    } catch (const SourceError& e) {
        EXPECT_EQ(e.failure(), SourceFailure::network(3169));
    }
    // Destroying the jthreads joins them, so no late handler can still change the count when it is
    // read.
    threads.clear();
    EXPECT_LE(fromNetwork.load(), 1);
}

// --- error mapping ------------------------------------------------------------------

enum class Kind { none, cancelled, failure };
// A mapped exception flattened into values that can be compared; failure is filled in only when
// kind is Kind::failure.
struct Mapped {
    Kind kind;
    std::optional<SourceFailure> failure;
};

Mapped map(const std::optional<ph::Error>& error) {
    std::exception_ptr mapped = LivePhotoSource::failure(error);
    // A null pointer means there was no error, and it must be caught here because rethrowing a
    // null exception_ptr is undefined. Beyond this point the type can be learned only by
    // rethrowing; an exception of any other type leaves map and fails the test.
    if (!mapped) return {Kind::none, std::nullopt};
    try {
        std::rethrow_exception(mapped);
    } catch (const Cancelled&) {
        return {Kind::cancelled, std::nullopt};
    } catch (const SourceError& e) {
        return {Kind::failure, e.failure()};
    }
}

// An error wrapping `depth` - 1 others, the innermost being `inner`.
ph::Error chain(int depth, ph::Error inner) {
    ph::Error e = std::move(inner);
    // Each pass wraps the previous error, so the last code is the outermost: chain(4, x) has
    // WrapDomain 3 outside and x at the fourth level, and chain(1, x) is x itself.
    for (int i = 1; i < depth; ++i) e = ph::Error::make("WrapDomain", i, e);
    return e;
}

TEST(LivePhotoSourceFailure, MapsLibraryErrors) {
    const ph::Error offline = ph::Error::make(ph::urlErrorDomain, -1009);
    struct Case {
        std::string name;
        std::optional<ph::Error> error;
        Mapped expected;
    };
    // The rows fix the order of the rules. An offline error within the first five levels wins over
    // the outer code, as with 3303 around offline. Otherwise the outermost error alone decides, by
    // domain and code together: 3164 means "not local" in the photos domain but not in the Cocoa
    // one. What no rule covers becomes "other" with the outer domain and code as text, so chain(6,
    // offline) gives "WrapDomain 5".
    const std::vector<Case> table = {
        {"none", std::nullopt, {Kind::none, {}}},
        {"user cancelled", ph::Error::make(ph::photosErrorDomain, 3072), {Kind::cancelled, {}}},
        {"general cancelled", ph::Error::make(ph::cocoaErrorDomain, 3072), {Kind::cancelled, {}}},
        {"3164", ph::Error::make(ph::photosErrorDomain, 3164), {Kind::failure, SourceFailure::notLocal()}},
        {"3169", ph::Error::make(ph::photosErrorDomain, 3169), {Kind::failure, SourceFailure::network(3169)}},
        {"3301", ph::Error::make(ph::photosErrorDomain, 3301), {Kind::failure, SourceFailure::network(3301)}},
        {"3303", ph::Error::make(ph::photosErrorDomain, 3303), {Kind::failure, SourceFailure::gone()}},
        {"3300", ph::Error::make(ph::photosErrorDomain, 3300),
         {Kind::failure, SourceFailure::other("PHPhotosErrorDomain 3300")}},
        {"3164 of another domain", ph::Error::make(ph::cocoaErrorDomain, 3164),
         {Kind::failure, SourceFailure::other("NSCocoaErrorDomain 3164")}},
        {"offline outermost", offline, {Kind::failure, SourceFailure::offline()}},
        {"offline fourth", chain(4, offline), {Kind::failure, SourceFailure::offline()}},
        {"offline fifth", chain(5, offline), {Kind::failure, SourceFailure::offline()}},
        {"offline sixth", chain(6, offline), {Kind::failure, SourceFailure::other("WrapDomain 5")}},
        {"offline beats the outer code", ph::Error::make(ph::photosErrorDomain, 3303, offline),
         {Kind::failure, SourceFailure::offline()}},
        {"inner photos code not read", ph::Error::make("Outer", 1, ph::Error::make(ph::photosErrorDomain, 3164)),
         {Kind::failure, SourceFailure::other("Outer 1")}},
        {"negative code", ph::Error::make(ph::urlErrorDomain, -1001),
         {Kind::failure, SourceFailure::other("NSURLErrorDomain -1001")}},
    };
    for (const Case& c : table) {
        Mapped got = map(c.error);
        // Kind and failure are compared separately, each with the row's name, so a mismatch shows
        // which case failed and in which part.
        EXPECT_EQ(got.kind, c.expected.kind) << c.name;
        EXPECT_EQ(got.failure, c.expected.failure) << c.name;
    }
}

}  // namespace
}  // namespace orrery
