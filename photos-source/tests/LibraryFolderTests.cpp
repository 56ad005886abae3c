// The library folder backend, read through LivePhotoSource: the fixture library and small
// libraries written by the tests.
#include "platform/photos/LibraryFolder.h"
#include "platform/photos/PicturesFolder.h"
#include "photos-source/LivePhotoSource.h"

#include "testing/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <thread>

namespace orrery {
namespace {

namespace ph = platform::photos;
using test::TempDir;

// The folder comes from the environment because a test binary may be started from anywhere.
// Without ORRERY_SOURCE_DIR the path is relative, "./fixtures/library", so the tests then have to
// run from the directory that holds `fixtures`.
std::filesystem::path fixtureLibrary() {
    const char* root = std::getenv("ORRERY_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "fixtures" / "library";
}

// What one read delivered: the pieces joined in the order they came, the number of chunk calls,
// and the number of times the read announced a download.
struct Read {
    std::string bytes;
    int pieces = 0;
    int fromNetwork = 0;
};

// `out` is filled through references and without a lock, although the library may deliver on
// another thread. That relies on `read` returning or throwing only when no callback is running any
// more. When the read throws, the pieces gathered so far are lost with `out`, so tests that look
// at a partial delivery call `source.read` themselves.
Read readAll(LivePhotoSource& source, const ResourceRow& row, const std::string& asset, bool network,
             std::stop_token stop = {}) {
    Read out;
    source.read(row, asset, network, [&] { ++out.fromNetwork; },
                [&](ByteView piece) {
                    out.bytes += asText(piece);
                    ++out.pieces;
                },
                stop);
    return out;
}

// Runs `work` and hands back the failure it must end with. Only SourceError is caught, so an
// exception of an unrelated type leaves the helper and fails the test. When nothing is thrown the
// test is marked failed here, and the value returned merely satisfies the return type.
SourceFailure failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const SourceError& e) {
        return e.failure();
    }
    ADD_FAILURE() << "no source failure";
    return SourceFailure::other("none");
}

// googletest builds a new fixture object for each test, so a change such as `setNetwork(false)`
// does not reach the next one. `folder` must stay declared before `source`, whose initializer uses
// it. Both refer to the same library, which lets a test alter the backend while it reads through
// the source.
struct FixtureLibrary : testing::Test {
    std::shared_ptr<ph::LibraryFolder> folder = std::make_shared<ph::LibraryFolder>(fixtureLibrary());
    LivePhotoSource source{folder};
};

TEST_F(FixtureLibrary, SnapshotHoldsEveryAssetAndTheNestedAlbum) {
    LibrarySnapshot snapshot = source.snapshot({});
    // An assertion that ends the test, since the rows up to index 8 are accessed directly below.
    ASSERT_EQ(snapshot.assets.size(), 9u);
    const AssetRow& plain = snapshot.assets[0];
    EXPECT_EQ(plain, (AssetRow{.id = "0001-PLAIN/L0/001",
                               .cloudId = "cloud-0001",
                               .created = Date{736250400},
                               .modified = Date{736250460},
                               .details = {.favorite = true,
                                           .latitude = 41.8902,
                                           .longitude = 12.4922,
                                           .caption = "The Colosseum",
                                           .keywords = {"Rome", "Travel"},
                                           .rating = 5}}));
    // The subtype number passes through `row` unchanged, so this is the library's own value.
    EXPECT_EQ(snapshot.assets[1].details.subtypes, 8u);
    EXPECT_TRUE(snapshot.assets[2].edited);
    EXPECT_TRUE(snapshot.assets[3].hidden);
    EXPECT_TRUE(snapshot.assets[6].details.video);
    EXPECT_EQ(snapshot.assets[8].cloudId, std::nullopt);  // its lookup fails
    // `walk` adds each folder's title on the way down, so the parents run from the outermost
    // folder inwards. The hidden asset is a member too, because member lists are fetched with
    // `allAssets`.
    const std::vector<AlbumRow> albums = {
        {.id = "ALBUM-ROME",
         .title = "Rome",
         .parents = {"Trips", "2024"},
         .members = {"0001-PLAIN/L0/001", "0002-LIVE/L0/001", "0004-HIDDEN/L0/001"}}};
    EXPECT_EQ(snapshot.albums, albums);
    // Photos are all assets less the videos. Of the nine assets one is hidden and one is a video:
    // without hidden ones 8 - 1 = 7 photos, with them 9 - 1 = 8. The folders around the album are
    // not counted as albums.
    EXPECT_EQ(source.counts(false, {}), (LibraryCounts{.photos = 7, .videos = 1, .albums = 1}));
    EXPECT_EQ(source.counts(true, {}), (LibraryCounts{.photos = 8, .videos = 1, .albums = 1}));
}

TEST_F(FixtureLibrary, ReadsEveryLocalResourceInPiecesAsStored) {
    LibrarySnapshot snapshot = source.snapshot({});
    std::vector<std::string> ids;
    for (const AssetRow& asset : snapshot.assets) ids.push_back(asset.id);
    auto resources = source.resources(ids, {});
    ASSERT_EQ(resources.size(), 9u);
    EXPECT_EQ(resources["0003-EDITED/L0/001"].size(), 3u);
    int read = 0;
    for (const auto& [id, rows] : resources) {
        // Skipped because this asset's photo is not stored locally: with the network refused, as
        // below, its read would end in `notLocal`.
        if (id == "0009-CLOUD/L0/001") continue;
        for (const ResourceRow& row : rows) {
            SCOPED_TRACE(row.filename);
            Read got = readAll(source, row, id, false);
            EXPECT_EQ(static_cast<int64_t>(got.bytes.size()), row.size);
            // The division rounds up, since the last piece may be short. The 21 bytes of
            // IMG_0001.JPG give (21 + 7) / 8 = 3 pieces, of 8, 8 and 5 bytes; an empty file would
            // give none.
            EXPECT_EQ(got.pieces, static_cast<int>((*row.size + 7) / 8));  // the library's pieces are 8 bytes
            EXPECT_EQ(got.fromNetwork, 0);
            ++read;
        }
    }
    // Guards the loop above, which would also pass if the resource lists came back empty.
    EXPECT_EQ(read, 12);
    // `read` looks the resource up by its type and file name alone, so a row without a size is
    // enough.
    EXPECT_EQ(readAll(source, {.type = 1, .filename = "IMG_0001.JPG"}, "0001-PLAIN/L0/001", false).bytes,
              "plain photo IMG_0001\n");
}

// Follows one cloud resource through three outcomes: refused when the caller forbids the network,
// delivered when it is allowed, and offline when it is allowed but not there.
TEST_F(FixtureLibrary, CloudResourceNeedsTheNetwork) {
    const ResourceRow row{.type = 1, .filename = "IMG_0009.HEIC"};
    const std::string id = "0009-CLOUD/L0/001";
    EXPECT_EQ(failureOf([&] { readAll(source, row, id, false); }), SourceFailure::notLocal());
    Read got = readAll(source, row, id, true);
    EXPECT_EQ(got.bytes, "only in the cloud IMG_0009\n");
    // The progress handler may run more than once in a download, but `Once` lets only its first
    // run through to the caller.
    EXPECT_EQ(got.fromNetwork, 1);
    // Changes the library that `source` already holds, so the next read meets it without a new
    // source. This has to come after the successful download above.
    folder->setNetwork(false);
    EXPECT_EQ(failureOf([&] { readAll(source, row, id, true); }), SourceFailure::offline());
    // Resources on this computer do not need the network.
    EXPECT_NO_THROW(readAll(source, {.type = 2, .filename = "IMG_0007.MOV"}, "0007-VIDEO/L0/001", true));
}

TEST_F(FixtureLibrary, ThumbnailsShowThePhotoAsShownAndNothingForHiddenVideoOrCloud) {
    // The backend hands over the stored file's bytes as the encoded image and the fixture's files
    // hold text, so the text shows which resource was picked for the thumbnail.
    auto text = [](const std::optional<ph::Image>& image) {
        return image ? std::string(reinterpret_cast<const char*>(image->encoded.data()), image->encoded.size())
                     : std::string("(none)");
    };
    EXPECT_EQ(text(source.thumb("0001-PLAIN/L0/001", 120)), "plain photo IMG_0001\n");
    EXPECT_EQ(text(source.thumb("0003-EDITED/L0/001", 120)), "edited photo as edited IMG_0003\n");
    // `thumb` leaves hidden assets out of its fetch and checks the asset's hidden flag as well.
    // The cloud asset below fails for a different reason: image requests do not allow the network.
    EXPECT_EQ(text(source.thumb("0004-HIDDEN/L0/001", 120)), "(none)");
    EXPECT_EQ(text(source.thumb("0007-VIDEO/L0/001", 120)), "(none)");
    EXPECT_EQ(text(source.thumb("0009-CLOUD/L0/001", 120)), "(none)");
    EXPECT_EQ(source.access(), LivePhotoSource::Access::allowed);
}

// A library of one asset with the given resources and top-level members.
std::shared_ptr<ph::LibraryFolder> writeLibrary(const TempDir& dir, const std::string& resources,
                                               const std::string& extra = "") {
    // Both arguments are pasted into the JSON as they are. `extra` lands directly after the
    // opening brace, so it must end with a comma, as in `"pieceBytes": 1, `; several resources
    // need commas between them. The file has to be written before the library is constructed,
    // because the constructor reads it.
    test::writeFile(dir / "library.json", R"({)" + extra + R"("assets": [{"id": "A", "resources": [)" + resources +
                                              "]}]}");
    return std::make_shared<ph::LibraryFolder>(dir.path());
}

TEST(LibraryFolder, InjectedFailuresReachTheReadMapped) {
    TempDir dir;
    // Exists so that the first two resources fail through their injected errors and not because
    // their file is absent. Only the third one names a missing file.
    test::writeFile(dir / "a.jpg", "abc");
    auto folder = writeLibrary(dir, R"(
        {"type": 1, "filename": "net.jpg", "file": "a.jpg",
         "failure": {"domain": "PHPhotosErrorDomain", "code": 3169}},
        {"type": 1, "filename": "offline.jpg", "file": "a.jpg",
         "failure": {"domain": "D1", "code": 1, "underlying": {"domain": "D2", "code": 2,
                     "underlying": {"domain": "NSURLErrorDomain", "code": -1009}}}},
        {"type": 1, "filename": "missing.jpg", "file": "gone/b.jpg"})",
                                 R"("authorization": "notDetermined", )");
    LivePhotoSource source(folder);
    EXPECT_EQ(failureOf([&] { readAll(source, {.type = 1, .filename = "net.jpg"}, "A", true); }),
              SourceFailure::network(3169));
    // The connection error sits two levels deep: D1 wraps D2, which wraps NSURLErrorDomain.
    // `failure` follows up to five errors and finds it as the third, before it considers the
    // outermost error.
    EXPECT_EQ(failureOf([&] { readAll(source, {.type = 1, .filename = "offline.jpg"}, "A", true); }),
              SourceFailure::offline());
    // No mapped code applies here, so the library's own description becomes the reason.
    EXPECT_EQ(failureOf([&] { readAll(source, {.type = 1, .filename = "missing.jpg"}, "A", true); }),
              SourceFailure::other("it does not exist"));
    EXPECT_EQ(source.access(), LivePhotoSource::Access::notAsked);
    EXPECT_EQ(source.ask(), LivePhotoSource::Access::allowed);
}

TEST(LibraryFolder, StoppingAReadCancelsTheDelivery) {
    TempDir dir;
    test::writeFile(dir / "big.mov", std::string(4096, 'x'));
    // With one byte per piece the file makes 4096 pieces, which leaves a long delivery to cut
    // short after the third.
    auto folder = writeLibrary(dir, R"({"type": 2, "filename": "big.mov", "file": "big.mov"})", R"("pieceBytes": 1, )");
    LivePhotoSource source(folder);
    std::stop_source stop;
    int pieces = 0;
    EXPECT_THROW(source.read({.type = 2, .filename = "big.mov"}, "A", false, [] {},
                             [&](ByteView) {
                                 // `request_stop` runs the read's stop callback on this very
                                 // thread, inside the chunk call. It records Cancelled as the
                                 // outcome, and `ReadRequest::enter` turns away pieces that come
                                 // later. The read itself returns only after this chunk call has
                                 // ended.
                                 if (++pieces == 3) stop.request_stop();
                             },
                             stop.get_token()),
                 Cancelled);
    EXPECT_LT(pieces, 4096);
}

// A Pictures folder's photos are plain files: read on the reading thread itself, with a
// stop and a failing piece ending the read as they end one handed to the library's workers.
TEST(PicturesFolderRead, ReadsOnTheReadingThreadAndAStopOrAFailingPieceEndsIt) {
    TempDir dir;
    test::writeFile(dir / "Pictures/Album/a.jpg", std::string(4096, 'x'));
    // 4096 bytes in pieces of 16 make 256 pieces, so a read that ignored a stop at the third would
    // be plain to see.
    auto library = std::make_shared<ph::PicturesFolder>(dir / "Pictures", ph::PicturesFolder::Options{.pieceBytes = 16});
    const ph::Asset asset = *library->fetchAssets(ph::FetchOptions{})->firstObject();
    const ph::Resource resource = library->assetResources(asset).at(0);
    const ResourceRow row{.type = resource.type, .filename = resource.filename.value_or("")};
    LivePhotoSource source(library);

    std::string bytes;
    std::set<std::thread::id> threads;
    // The network is allowed here, yet announcing a download fails the test: the path for local
    // files never calls `fromNetwork`.
    source.read(row, asset.localIdentifier, true, [] { ADD_FAILURE() << "no download"; }, [&](ByteView piece) {
        bytes += asText(piece);
        threads.insert(std::this_thread::get_id());
    }, {});
    EXPECT_EQ(bytes, std::string(4096, 'x'));
    EXPECT_EQ(threads, std::set{std::this_thread::get_id()});

    // A type known only to this test, so catching it shows that the chunk's own exception comes
    // out of the read, not one mapped to a SourceError.
    struct Failed : std::exception {};
    // Zero means that no piece triggers the action, since `pieces` is already 1 when it is first
    // compared. With both at zero the stop is requested before the read begins.
    struct Case {
        std::string name;
        int stopAt = 0;  // the piece that asks the read to stop
        int failAt = 0;  // the piece that fails
    };
    for (const Case& c : {Case{.name = "stopped before", .stopAt = 0}, Case{.name = "stopped at piece 3", .stopAt = 3},
                          Case{.name = "piece 3 fails", .failAt = 3}}) {
        SCOPED_TRACE(c.name);
        std::stop_source stop;
        // The stop callback then runs while it is being constructed, so `readHere` starts with its
        // flag already set and no piece is delivered.
        if (c.stopAt == 0 && c.failAt == 0) stop.request_stop();
        int pieces = 0;
        const auto reading = [&] {
            source.read(row, asset.localIdentifier, false, [] {}, [&](ByteView) {
                ++pieces;
                if (pieces == c.stopAt) stop.request_stop();
                if (pieces == c.failAt) throw Failed{};
            }, stop.get_token());
        };
        // A failing chunk also sets the cancel flag, so the delivery may end with an error of its
        // own. `readHere` looks at the chunk's exception first, which is why Failed comes out and
        // not Cancelled.
        if (c.failAt != 0) EXPECT_THROW(reading(), Failed);
        else EXPECT_THROW(reading(), Cancelled);
        // The expected counts are 0, 3 and 3: the piece that stops or fails is itself counted, and
        // none follows it.
        EXPECT_EQ(pieces, std::max(c.stopAt, c.failAt)) << "no piece after the stop or the failure";
    }
}

TEST(LibraryFolder, RefusesALibraryFileItCannotTrust) {
    // Each text holds one defect in an otherwise minimal document, so a case cannot pass because
    // of another mistake. The wording of the messages is left to the next test.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "{"},
        {"no assets", R"({})"},
        {"no resources", R"({"assets": [{"id": "A"}]})"},
        {"file outside", R"({"assets": [{"id": "A", "resources": [{"type": 1, "file": "../x"}]}]})"},
        {"absolute file", R"({"assets": [{"id": "A", "resources": [{"type": 1, "file": "/etc/passwd"}]}]})"},
        {"dot step", R"({"assets": [{"id": "A", "resources": [{"type": 1, "file": "a/./b"}]}]})"},
        {"type as text", R"({"assets": [{"id": "A", "resources": [{"type": "1", "file": "a"}]}]})"},
        {"media type", R"({"assets": [{"id": "A", "mediaType": "movie", "resources": []}]})"},
        {"twice", R"({"assets": [{"id": "A", "resources": []}, {"id": "A", "resources": []}]})"},
        {"authorization", R"({"authorization": "yes", "assets": []})"},
        {"unknown member", R"({"assets": [], "collections": [{"kind": "album", "id": "X", "members": ["B"]}]})"},
        {"unknown kind", R"({"assets": [], "collections": [{"kind": "smart", "id": "X"}]})"},
    };
    for (const auto& [name, text] : cases) {
        TempDir dir;
        test::writeFile(dir / "library.json", text);
        EXPECT_THROW(ph::LibraryFolder{dir.path()}, ph::LibraryFolderError) << name;
    }
    // A folder without any library.json fails with the same error type.
    TempDir empty;
    EXPECT_THROW(ph::LibraryFolder{empty.path()}, ph::LibraryFolderError);
}

// The asset list is read element by element as the text is parsed; the failure reported is
// still the one reading the whole document first meets, and a member named twice counts
// as the document holds it (the last one).
TEST(LibraryFolder, ReportsTheFirstFailureOfTheWholeDocument) {
    // The smallest asset that is accepted, used to surround the faulty parts of a case.
    const std::string ok = R"({"id": "A", "resources": []})";
    // Pairs of a document and the message expected after the file's path. Several documents hold
    // two faults to fix which one wins: a bad `authorization` or `pieceBytes` is reported ahead of
    // a bad asset written before it. 16777217 is one above the limit, and 4611686018427387904
    // checks that a far larger number gets the same message. A later `"assets": null` replaces the
    // good list and counts as a missing key.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"assets": [{"id": 1}], "authorization": "yes"})", R"(authorization: unknown value "yes")"},
        {R"({"assets": [{"id": 1}], "pieceBytes": 0})", "pieceBytes: must be at least 1"},
        {R"({"assets": [], "pieceBytes": 16777217})", "pieceBytes: must be at most 16777216"},
        {R"({"assets": [], "pieceBytes": 4611686018427387904})", "pieceBytes: must be at most 16777216"},
        {R"({"assets": [{"id": "A", "resources": [{"type": 1, "file": "a", "size": -1}]}]})",
         R"(asset "A": size: must be at least 0)"},
        {R"({"assets": [)" + ok + R"(, {"id": "B"}, {"id": 2}]})", R"(asset "B": keyNotFound: "resources")"},
        {R"({"assets": [)" + ok + ", " + ok + "]}", R"(assets: identifier used twice: "A")"},
        {R"({"assets": [1]})", "typeMismatch: expected an object, found number"},
        {R"({"assets": {"A": 1}})", "assets: typeMismatch: expected an array, found object"},
        {R"({"assets": [)" + ok + R"(], "assets": null})", R"(keyNotFound: "assets")"},
        {R"({"assets": [{"id": 1}], "assets": [)" + ok + R"(], "collections": [{"kind": "album", "id": "X", "members": ["B"]}]})",
         R"(album "X": no asset "B")"},
        {"[" + ok + "]", "typeMismatch: expected an object, found array"},
    };
    for (const auto& [text, expected] : cases) {
        TempDir dir;
        test::writeFile(dir / "library.json", text);
        try {
            ph::LibraryFolder library(dir.path());
            ADD_FAILURE() << "read: " << text;
        } catch (const ph::LibraryFolderError& e) {
            EXPECT_EQ(e.what(), (dir / "library.json").string() + ": " + expected) << text;
        }
    }

    // A syntax error after a failing asset is the failure: the text is parsed first.
    TempDir broken;
    // The text breaks off after an asset whose identifier is a number, so it holds both a wrong
    // type and a syntax error.
    test::writeFile(broken / "library.json", R"({"assets": [{"id": 1}, )");
    try {
        ph::LibraryFolder library(broken.path());
        ADD_FAILURE() << "read a broken text";
    } catch (const ph::LibraryFolderError& e) {
        // Only the start of the message is looked for, because what follows is the JSON library's
        // own wording.
        EXPECT_NE(std::string(e.what()).find(": dataCorrupted: [json.exception.parse_error.101]"), std::string::npos)
            << e.what();
    }

    // The last list counts; an "assets" member inside an asset or an album is only a member.
    TempDir twice;
    // Each `assets` that must not count would show itself: the first list has a bad identifier,
    // the one inside B has an asset without resources, and the empty one inside the album would
    // leave the library with no assets.
    test::writeFile(twice / "library.json",
                    R"({"assets": [{"id": 1}], "assets": [{"id": "B", "resources": [], "assets": [{"id": "C"}]}],
                        "collections": [{"kind": "album", "id": "X", "members": ["B"], "assets": []}]})");
    ph::LibraryFolder library(twice.path());
    const auto all = library.fetchAssets(ph::FetchOptions{});
    ASSERT_EQ(all->count(), 1);
    EXPECT_EQ(all->objects(0, 1).at(0).localIdentifier, "B");
    EXPECT_EQ(library.fetchTopLevelUserCollections().size(), 1u);
}

// Files below the library folder are opened without following links and only when they are
// regular files: whatever is at a resource's place, the read ends, and nothing outside the
// folder is read.
TEST(LibraryFolder, ReadsOnlyRegularFilesBelowTheFolderWithoutFollowingLinks) {
    TempDir outside;
    test::writeFile(outside / "private.jpg", "private");
    // Reached through the `linked` folder link, while private.jpg is reached by a link at the file
    // itself. Both hold "private", which no read may deliver.
    test::writeFile(outside / "files" / "a.jpg", "private");
    TempDir dir;
    test::writeFile(dir / "plain" / "a.jpg", "abc");
    std::filesystem::create_symlink(outside / "private.jpg", dir / "link.jpg");
    std::filesystem::create_symlink(outside / "files", dir / "linked");
    std::filesystem::create_symlink("plain", dir / "inside");  // a link that stays inside is still a link
    // A read that followed this link would never come to an end.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.jpg");
    // Opening a fifo for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.jpg").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.jpg");
    auto folder = writeLibrary(dir, R"(
        {"type": 1, "filename": "plain.jpg", "file": "plain/a.jpg"},
        {"type": 1, "filename": "link.jpg", "file": "link.jpg"},
        {"type": 1, "filename": "linked.jpg", "file": "linked/a.jpg"},
        {"type": 1, "filename": "inside.jpg", "file": "inside/a.jpg"},
        {"type": 1, "filename": "zero.jpg", "file": "zero.jpg"},
        {"type": 1, "filename": "fifo.jpg", "file": "fifo.jpg"},
        {"type": 1, "filename": "folder.jpg", "file": "folder.jpg"},
        {"type": 1, "filename": "under.jpg", "file": "plain/a.jpg/b"},
        {"type": 1, "filename": "missing.jpg", "file": "plain/none.jpg"})");
    LivePhotoSource source(folder);
    // The control case: this file can be read by its direct path, while `inside/a.jpg`, which
    // leads to the same file through a link, is refused below.
    EXPECT_EQ(readAll(source, {.type = 1, .filename = "plain.jpg"}, "A", false).bytes, "abc");
    // Each failure says why the file could not be read: that is the reason the user reads.
    const std::string link = "it is a link, or lies in a folder that is one";
    // Which reason is given depends on where the obstacle lies. A link as the last step of the
    // path gives the first text, even when it points to a device; a link used as a folder gives
    // this one, as does a regular file used as a folder in `plain/a.jpg/b`.
    const std::string notRegular = "it is not a regular file, or lies in something that is no folder";
    for (const auto& [name, why] : std::vector<std::pair<std::string, std::string>>{
             {"link.jpg", link}, {"zero.jpg", link}, {"linked.jpg", notRegular}, {"inside.jpg", notRegular},
             {"fifo.jpg", notRegular}, {"folder.jpg", notRegular}, {"under.jpg", notRegular},
             {"missing.jpg", "it does not exist"}})
        EXPECT_EQ(failureOf([&] { readAll(source, {.type = 1, .filename = name}, "A", false); }),
                  SourceFailure::other(why))
            << name;
}

TEST(LibraryFolder, ThumbnailsAreNotReadThroughLinks) {
    TempDir outside;
    test::writeFile(outside / "private.jpg", "private");
    TempDir dir;
    std::filesystem::create_symlink(outside / "private.jpg", dir / "a.jpg");
    auto folder = writeLibrary(dir, R"({"type": 1, "filename": "a.jpg", "file": "a.jpg"})");
    LivePhotoSource source(folder);
    // `thumb` has no way to give a reason, so the refusal shows only as no image.
    EXPECT_EQ(source.thumb("A", 120), std::nullopt);
}

// library.json itself: a link or anything but a regular file is refused with a message that
// says so, at once; the library folder may be reached through a link.
TEST(LibraryFolder, OpensOnlyARegularLibraryFile) {
    TempDir outside;
    // A valid library, so following the link in the first case would succeed; the refusal can only
    // come from the link. The same file serves the last check, where the folder is the link.
    test::writeFile(outside / "library.json", R"({"assets": []})");
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> make;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"link", [&](const auto& json) { std::filesystem::create_symlink(outside / "library.json", json); },
         "it is a link"},
        {"fifo", [](const auto& json) { ASSERT_EQ(::mkfifo(json.c_str(), 0600), 0); }, "not a regular file"},
        {"folder", [](const auto& json) { std::filesystem::create_directory(json); }, "not a regular file"},
        {"device", [](const auto& json) { std::filesystem::create_symlink("/dev/zero", json); }, "it is a link"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        c.make(dir / "library.json");
        try {
            ph::LibraryFolder library(dir.path());
            ADD_FAILURE() << c.name << " opened";
        } catch (const ph::LibraryFolderError& e) {
            // The start must name the path inside the library folder, not the link's target; the
            // reason after it is only searched for.
            EXPECT_THAT(e.what(), testing::StartsWith("cannot read " + (dir / "library.json").string() + ": "))
                << c.name;
            EXPECT_THAT(e.what(), testing::HasSubstr(c.says)) << c.name;
        }
    }
    TempDir dir;
    std::filesystem::create_symlink(outside.path(), dir / "library");
    // Constructing the library is the real check, since a refusal would throw; the count of 0
    // matches the empty list in the linked folder.
    EXPECT_EQ(ph::LibraryFolder(dir / "library").fetchAssets(ph::FetchOptions{})->count(), 0);
}

// A resource that changes while it is read fails the read; its bytes are not handed on as a
// whole file.
TEST(LibraryFolder, AResourceChangedWhileReadFailsTheRead) {
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> change;
    };
    // The file starts with 16 bytes. The first two changes alter its size, to 2 and to 64. The
    // other two keep it at 16, so comparing sizes would not notice them; the last puts a different
    // file under the same name, while the rewrite keeps the file and changes its content.
    const std::vector<Case> cases = {
        {"truncated", [](const auto& file) { std::filesystem::resize_file(file, 2); }},
        {"grown", [](const auto& file) { std::filesystem::resize_file(file, 64); }},
        {"rewritten in place", [](const auto& file) { test::writeFile(file, "0123456789abcdef"); }},
        {"replaced", [](const auto& file) {
             test::writeFile(file.string() + ".new", "0123456789abcdef");
             std::filesystem::rename(file.string() + ".new", file);
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::filesystem::path file = dir / "a.jpg";
        test::writeFile(file, "abcdefghijklmnop");
        // Dated in the past, so that a rewrite within the same clock tick still shows.
        const timespec old[2] = {{.tv_sec = 1'000'000'000, .tv_nsec = 0}, {.tv_sec = 1'000'000'000, .tv_nsec = 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
        // Pieces of 4 bytes split the 16 into four, so the change made during the second falls
        // halfway, with 8 bytes still to come.
        auto folder = writeLibrary(dir, R"({"type": 1, "filename": "a.jpg", "file": "a.jpg"})", R"("pieceBytes": 4, )");
        LivePhotoSource source(folder);
        int pieces = 0;
        const SourceFailure failure = failureOf([&] {
            source.read({.type = 1, .filename = "a.jpg"}, "A", false, [] {}, [&](ByteView) {
                // The change happens inside the chunk call, so the read is certain to be under way
                // when the file is altered.
                if (++pieces == 2) c.change(file);
            }, {});
        });
        EXPECT_EQ(failure, SourceFailure::other("it changed while it was read")) << c.name;
    }
}

}  // namespace
}  // namespace orrery
