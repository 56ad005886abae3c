// A Pictures folder read as the photo library: which files are assets, their dates and
// places from EXIF and movie headers (or the modification time), the album tree from the
// folders, the bytes delivered, the authorization and the index of what was read.
#include "platform/photos/PicturesFolder.h"

#include "platform/photos/ExifDate.h"
#include "platform/photos/FileDelivery.h"
#include "platform/photos/MovieBoxes.h"
#include "platform/photos/PicturesIndex.h"
#include "platform/photos/PicturesRecheck.h"
#include "platform/photos/PicturesWalk.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// exiv2 0.27's headers use std::auto_ptr; the tests write their fixtures' EXIF with it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace platform::photos {
namespace {

namespace fs = std::filesystem;

class PicturesTempFolder {
public:
    PicturesTempFolder() {
        std::string pattern = (fs::temp_directory_path() / "pictures-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~PicturesTempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& relative) const { return path_ / relative; }

private:
    fs::path path_;
};

void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sets a file's modification time to `unix` seconds.
void setModified(const fs::path& file, int64_t unix, long nanoseconds = 0) {
    const timespec times[2] = {{unix, nanoseconds}, {unix, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

std::string littleEndian(uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A TIFF of one grey pixel, the frame of a camera RAW file.
std::string onePixelTiff() {
    std::string entries;
    const auto entry = [&](int tag, int type, uint32_t value) {
        entries += littleEndian(tag, 2) + littleEndian(type, 2) + littleEndian(1, 4) + littleEndian(value, 4);
    };
    const uint32_t pixel = 8 + 2 + 8 * 12 + 4;
    entry(256, 4, 1);      // width
    entry(257, 4, 1);      // height
    entry(258, 3, 8);      // bits per sample
    entry(259, 3, 1);      // no compression
    entry(262, 3, 1);      // black is zero
    entry(273, 4, pixel);  // strip offset
    entry(278, 4, 1);      // rows per strip
    entry(279, 4, 1);      // strip bytes
    return std::string("II*\0", 4) + littleEndian(8, 4) + littleEndian(8, 2) + entries + littleEndian(0, 4) + "\x80";
}

// An image exiv2 makes (a TIFF: one made here), with the EXIF values given.
void writeImage(const fs::path& file, int type, const std::map<std::string, std::string>& exif) {
    fs::create_directories(file.parent_path());
    if (type == Exiv2::ImageType::tiff) std::ofstream(file, std::ios::binary) << onePixelTiff();
    auto image = type == Exiv2::ImageType::tiff ? Exiv2::ImageFactory::open(file.string())
                                                : Exiv2::ImageFactory::create(type, file.string());
    Exiv2::ExifData data;
    for (const auto& [key, value] : exif) data[key] = value;
    image->setExifData(data);
    image->writeMetadata();
}

std::map<std::string, std::string> taken(const std::string& when, const std::string& offset = "",
                                         const std::string& subSeconds = "") {
    std::map<std::string, std::string> exif{{"Exif.Photo.DateTimeOriginal", when}};
    if (!offset.empty()) exif["Exif.Photo.OffsetTimeOriginal"] = offset;
    if (!subSeconds.empty()) exif["Exif.Photo.SubSecTimeOriginal"] = subSeconds;
    return exif;
}

std::string bigEndian(uint64_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string box(const std::string& type, const std::string& body) {
    return bigEndian(8 + body.size(), 4) + type + body;
}

// A movie whose header of `version` says it was made `unix` seconds after 1970.
std::string movie(int version, int64_t unix, const std::string& brand = "isom") {
    const uint64_t since1904 = static_cast<uint64_t>(unix + MovieBoxes::movieEpochOffset);
    const std::string times = version == 0 ? bigEndian(since1904, 4) + bigEndian(since1904, 4)
                                           : bigEndian(since1904, 8) + bigEndian(since1904, 8);
    const std::string header = std::string(1, static_cast<char>(version)) + std::string(3, '\0') + times +
                               bigEndian(600, 4) + std::string(version == 0 ? 4 : 8, '\0') + std::string(80, '\0');
    return box("ftyp", brand + bigEndian(0, 4) + brand) + box("free", std::string(10, 'x')) +
           box("moov", box("mvhd", header)) + box("mdat", "frames");
}

// The encoder's HEIC with its items placed as phones place them: each item's place given by
// its extent's offset from a base of 0, where the encoder gave the base. Both spellings
// name the same bytes (the file keeps its size and every byte outside the item table).
std::string asPhonesPlaceItems(std::string heic) {
    const size_t box = heic.find("iloc");
    if (box == std::string::npos || heic.compare(box + 4, 6, std::string("\0\0\0\0\x44\x40", 6)) != 0)
        throw std::runtime_error("not the item table the encoder writes");
    const auto number = [&](size_t at, int bytes) {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<unsigned char>(heic[at + i]);
        return value;
    };
    const uint64_t items = number(box + 10, 2);
    for (uint64_t i = 0; i < items; ++i) {
        // Identifier (2), data reference (2), base offset (4), extents (2), offset (4), length (4).
        const size_t item = box + 12 + i * 18;
        if (number(item + 8, 2) != 1) throw std::runtime_error("an item of more than one extent");
        const uint64_t base = number(item + 4, 4) + number(item + 10, 4);
        heic.replace(item + 4, 4, bigEndian(0, 4));
        heic.replace(item + 10, 4, bigEndian(base, 4));
    }
    return heic;
}

// A TIFF block holding `entries` in its first directory, as Canon writes its CR3's blocks.
std::string tiffBlock(const std::vector<std::tuple<uint16_t, Exiv2::TypeId, std::string>>& entries) {
    Exiv2::ExifData data;
    for (const auto& [tag, type, text] : entries) {
        const auto value = Exiv2::Value::create(type);
        value->read(text);
        data.add(Exiv2::ExifKey(tag, "Image"), value.get());
    }
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data);
    return std::string(blob.begin(), blob.end());
}

// A CR3 laid out as Canon's cameras lay it out: in the movie box, Canon's `uuid` box with the
// Exif directory (CMT2) and the GPS one (CMT4) as TIFF blocks.
std::string canonRaw() {
    const std::string canon("\x85\xc0\xb6\x87\x82\x0f\x11\xe0\x81\x11\xf4\xce\x46\x2b\x6a\x48", 16);
    const std::string exif = tiffBlock({{0x9003, Exiv2::asciiString, "2024:05:01 10:00:00"},
                                        {0x9291, Exiv2::asciiString, "5"},
                                        {0x9011, Exiv2::asciiString, "+02:00"}});
    const std::string gps = tiffBlock({{1, Exiv2::asciiString, "N"},
                                       {2, Exiv2::unsignedRational, "41/1 54/1 0/1"},
                                       {3, Exiv2::asciiString, "E"},
                                       {4, Exiv2::unsignedRational, "12/1 30/1 0/1"}});
    const std::string blocks = box("CMT1", tiffBlock({{0x010f, Exiv2::asciiString, "Canon"}})) +
                               box("CMT2", exif) + box("CMT3", std::string(16, '\0')) + box("CMT4", gps);
    return box("ftyp", "crx " + bigEndian(1, 4) + "crx isom") +
           box("moov", box("uuid", canon + blocks) + box("mvhd", std::string(100, '\0'))) + box("mdat", "raw");
}

const char* sourceDir() {
    const char* root = std::getenv("ORRERY_SOURCE_DIR");
    return root ? root : ".";
}

// The path part of a file's identifier (its size and time follow the last "#").
std::string pathOf(const std::string& id) { return id.substr(0, id.rfind('#')); }

class PicturesTest : public ::testing::Test {
protected:
    PicturesTempFolder dir;
    fs::path pictures = dir / "Pictures";
    fs::path indexFile = dir / "cache/pictures-index.sqlite";

    void SetUp() override { fs::create_directories(pictures); }

    std::unique_ptr<PicturesFolder> open(std::function<int(const char*)> openFolder = {}) {
        return std::make_unique<PicturesFolder>(
            pictures, PicturesFolder::Options{.indexFile = indexFile, .openFolder = std::move(openFolder)});
    }

    static std::map<std::string, Asset> assetsOf(PhotoLibrary& library) {
        auto fetched = library.fetchAssets(FetchOptions{});
        std::map<std::string, Asset> out;
        for (Asset& asset : fetched->objects(0, fetched->count())) out.emplace(pathOf(asset.localIdentifier), asset);
        return out;
    }

    static std::vector<std::string> idsOf(PhotoLibrary& library) {
        auto fetched = library.fetchAssets(FetchOptions{});
        std::vector<std::string> out;
        for (Asset& asset : fetched->objects(0, fetched->count())) out.push_back(pathOf(asset.localIdentifier));
        return out;
    }
};

constexpr int64_t mtime = 1'600'000'000;  // 2020-09-13, what a file without a date falls back to

TEST_F(PicturesTest, DatesAndPlacesComeFromTheFilesOrFallBackToTheModificationTime) {
    ::setenv("TZ", "Asia/Tokyo", 1);  // nine hours east of UTC, no summer time
    ::tzset();
    struct Case {
        std::string file;
        std::optional<double> date;  // none: the modification time
        MediaType type = MediaType::image;
        std::optional<Coordinate> location = std::nullopt;
    };
    // 2024-05-01 10:00:00 at +02:00 is 08:00:00 UTC.
    writeImage(pictures / "offset.jpg", Exiv2::ImageType::jpeg, taken("2024:05:01 10:00:00", "+02:00", "5"));
    // Without an offset the time is Tokyo's: 2024-05-01 17:00:00 there is 08:00:00 UTC.
    auto withPlace = taken("2024:05:01 17:00:00");
    withPlace["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 30/1";
    withPlace["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    withPlace["Exif.GPSInfo.GPSLongitude"] = "2/1 21/1 0/1";
    withPlace["Exif.GPSInfo.GPSLongitudeRef"] = "W";
    writeImage(pictures / "local.JPG", Exiv2::ImageType::jpeg, withPlace);
    writeImage(pictures / "shot.png", Exiv2::ImageType::png, taken("2024:05:01 08:00:00", "+00:00"));
    auto raw = taken("2024:05:01 03:00:00", "-05:00");
    raw["Exif.Image.DNGVersion"] = "1 4 0 0";
    writeImage(pictures / "raw.dng", Exiv2::ImageType::tiff, raw);
    fs::copy_file(fs::path(sourceDir()) / "fixtures/pictures/IMG_0100.HEIC", pictures / "IMG_0100.HEIC");
    writeFile(pictures / "phone.heic", asPhonesPlaceItems(readFile(pictures / "IMG_0100.HEIC")));
    fs::copy_file(fs::path(sourceDir()) / "fixtures/pictures/IMG_0101.AVIF", pictures / "IMG_0101.AVIF");
    writeFile(pictures / "canon.CR3", canonRaw());
    writeImage(pictures / "old.jpg", Exiv2::ImageType::jpeg, taken("1969:12:31 23:00:00", "+00:00"));
    writeImage(pictures / "zero.jpg", Exiv2::ImageType::jpeg, taken("0000:00:00 00:00:00"));
    writeImage(pictures / "none.jpg", Exiv2::ImageType::jpeg, {{"Exif.Image.Make", "Camera"}});
    // The first part of a photo whose metadata runs past where the file now ends.
    writeImage(dir / "whole.jpg", Exiv2::ImageType::jpeg, taken("2024:05:01 10:00:00", "+02:00"));
    const std::string whole = readFile(dir / "whole.jpg");
    writeFile(pictures / "truncated.jpg", whole.substr(0, 40));
    writeFile(pictures / "clip.mp4", movie(0, 1'714'550'400));
    writeFile(pictures / "clip.MOV", movie(1, 1'714'550'400, "qt  "));
    writeFile(pictures / "unset.mp4", movie(0, -MovieBoxes::movieEpochOffset));
    // Header times past the last moment an EXIF date can name: the largest a header holds,
    // and one second past the end of year 9999; the end itself still counts.
    writeFile(pictures / "top.mp4", movie(1, INT64_MAX - MovieBoxes::movieEpochOffset));
    writeFile(pictures / "past.mov", movie(1, ExifDate::latest + 1, "qt  "));
    writeFile(pictures / "last.mov", movie(1, ExifDate::latest, "qt  "));
    // A box that claims more bytes than the file holds, and one whose size is below its header.
    writeFile(pictures / "long.mp4", box("ftyp", "isom") + bigEndian(1'000'000, 4) + "moov" + box("mvhd", "x"));
    writeFile(pictures / "short.m4v", box("ftyp", "isom") + bigEndian(4, 4) + "moov" + std::string(40, '\0'));
    writeFile(pictures / "huge.mov", box("ftyp", "qt  ") + bigEndian(1, 4) + "moov" + bigEndian(UINT64_MAX, 8));
    writeFile(pictures / "clip.avi", "RIFF....AVI ");
    for (const auto& item : fs::directory_iterator(pictures)) setModified(item.path(), mtime);

    const double may1 = 1'714'550'400;
    const std::vector<Case> cases = {
        {"offset.jpg", may1 + 0.5},
        {"local.JPG", may1, MediaType::image, Coordinate{48.0 + 51.0 / 60 + 30.0 / 3600, -(2.0 + 21.0 / 60)}},
        {"shot.png", may1},
        {"raw.dng", may1},
        {"IMG_0100.HEIC", 1'689'352'205.25, MediaType::image, Coordinate{41.9, 12.5}},
        {"phone.heic", 1'689'352'205.25, MediaType::image, Coordinate{41.9, 12.5}},
        {"IMG_0101.AVIF", 1'689'352'205.25, MediaType::image, Coordinate{41.9, 12.5}},
        {"canon.CR3", may1 + 0.5, MediaType::image, Coordinate{41.9, 12.5}},
        {"old.jpg", std::nullopt},
        {"zero.jpg", std::nullopt},
        {"none.jpg", std::nullopt},
        {"truncated.jpg", std::nullopt},
        {"clip.mp4", may1, MediaType::video},
        {"clip.MOV", may1, MediaType::video},
        {"unset.mp4", std::nullopt, MediaType::video},
        {"top.mp4", std::nullopt, MediaType::video},
        {"past.mov", std::nullopt, MediaType::video},
        {"last.mov", static_cast<double>(ExifDate::latest), MediaType::video},
        {"long.mp4", std::nullopt, MediaType::video},
        {"short.m4v", std::nullopt, MediaType::video},
        {"huge.mov", std::nullopt, MediaType::video},
        {"clip.avi", std::nullopt, MediaType::video},
    };
    auto library = open();
    const auto assets = assetsOf(*library);
    ::unsetenv("TZ");
    ::tzset();
    ASSERT_EQ(assets.size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(assets.contains(c.file));
        const Asset& asset = assets.at(c.file);
        ASSERT_TRUE(asset.creationDate);
        EXPECT_NEAR(asset.creationDate->unixSeconds(), c.date.value_or(mtime), 1e-3);
        EXPECT_EQ(asset.modificationDate, Date::fromUnix(mtime));
        EXPECT_EQ(asset.mediaType, c.type);
        ASSERT_EQ(asset.location.has_value(), c.location.has_value());
        if (c.location) {
            EXPECT_NEAR(asset.location->latitude, c.location->latitude, 1e-6);
            EXPECT_NEAR(asset.location->longitude, c.location->longitude, 1e-6);
        }
        EXPECT_FALSE(asset.isHidden || asset.isFavorite || asset.hasAdjustments || asset.burstIdentifier);
    }
}

TEST_F(PicturesTest, OnlyPhotosAndVideosOutsideDotNamesAndLinksAreAssetsInCodePointOrder) {
    for (const char* name : {"b.jpg", "B.JPEG", "a/z.gif", "a b.webp", "c.HeIc", "d.m2ts", "notes.txt", "IMG.JPG.part",
                             "jpg", ".hidden.jpg", "._IMG_1.JPG", ".thumbnails/normal/x.png",
                             ".Trash-1000/files/y.jpg", "a/.secret/z.jpg"})
        writeFile(pictures / name, "bytes");
    // "é" spelled decomposed on the disk: its identifier keeps the bytes as stored.
    writeFile(pictures / "e\xCC\x81t\xC3\xA9.jpg", "bytes");
    fs::create_directory(pictures / "fifo.jpg.d");
    ASSERT_EQ(::mkfifo((pictures / "pipe.jpg").c_str(), 0600), 0);
    writeFile(dir / "outside/o.jpg", "bytes");
    fs::create_directory_symlink(dir / "outside", pictures / "Outside");
    fs::create_directory_symlink(".", pictures / "a/Loop");
    fs::create_symlink(pictures / "b.jpg", pictures / "link.jpg");

    auto library = open();
    // Each folder's names in order: the folder "a" before "a b.webp".
    EXPECT_EQ(idsOf(*library), (std::vector<std::string>{"B.JPEG", "a/z.gif", "a b.webp", "b.jpg", "c.HeIc", "d.m2ts",
                                                          PicturesWalk::pathId("e\xCC\x81t\xC3\xA9.jpg")}));
    const auto videos = library->fetchAssets(MediaType::video, FetchOptions{});
    ASSERT_EQ(videos->count(), 1);
    EXPECT_EQ(pathOf(videos->firstObject()->localIdentifier), "d.m2ts");
}

TEST_F(PicturesTest, FoldersThatHoldFilesAreAlbumsInsideTheFoldersAboveThem) {
    for (const char* name : {"root.jpg", "Trips/2024/Rome/a.jpg", "Trips/2024/Rome/b.mov", "Family/x.jpg",
                             "Family/Kids/y.jpg", "Empty/notes.txt"})
        writeFile(pictures / name, "bytes");
    fs::create_directories(pictures / "Trips/2024/Nothing");

    auto library = open();
    const auto titles = [&](const std::vector<Collection>& list) {
        std::vector<std::string> out;
        for (const Collection& c : list)
            out.push_back((c.kind == Collection::Kind::album ? "album " : "folder ") + c.localizedTitle.value_or("") +
                          " " + c.localIdentifier);
        return out;
    };
    const auto top = library->fetchTopLevelUserCollections();
    EXPECT_EQ(titles(top), (std::vector<std::string>{"album Family album:Family", "folder Family folder:Family",
                                                     "folder Trips folder:Trips"}));
    EXPECT_EQ(titles(library->fetchCollections(top[1])), (std::vector<std::string>{"album Kids album:Family/Kids"}));
    const auto year = library->fetchCollections(top[2]);
    EXPECT_EQ(titles(year), (std::vector<std::string>{"folder 2024 folder:Trips/2024"}));
    const auto rome = library->fetchCollections(year[0]);
    ASSERT_EQ(titles(rome), (std::vector<std::string>{"album Rome album:Trips/2024/Rome"}));

    const auto members = [&](const Collection& album) {
        auto fetched = library->fetchAssets(album, FetchOptions{});
        std::vector<std::string> out;
        for (Asset& asset : fetched->objects(0, fetched->count())) out.push_back(pathOf(asset.localIdentifier));
        return out;
    };
    EXPECT_EQ(members(rome[0]), (std::vector<std::string>{"Trips/2024/Rome/a.jpg", "Trips/2024/Rome/b.mov"}));
    EXPECT_EQ(members(top[0]), (std::vector<std::string>{"Family/x.jpg"}));
    EXPECT_TRUE(members(top[2]).empty());  // a folder holds no assets
}

TEST_F(PicturesTest, ResourcesDeliverTheFilesBytesAndAVanishedFileFailsWith260) {
    std::string bytes;
    for (int i = 0; i < 200'000; ++i) bytes += static_cast<char>('a' + i % 23);
    writeFile(pictures / "Album/IMG_1.JPG", bytes);
    writeFile(pictures / "Album/IMG_2.MP4", "movie");
    auto library = open();
    const auto assets = assetsOf(*library);

    // By a request, and on this thread: the same bytes and the same errors either way.
    ASSERT_TRUE(library->readsHere());
    const auto read = [&](const Resource& resource) {
        std::string got;
        std::promise<std::optional<Error>> done;
        library->requestData(resource, {}, [&](Bytes piece) { got.append(reinterpret_cast<const char*>(piece.data()), piece.size()); },
                             [&](std::optional<Error> error) { done.set_value(std::move(error)); });
        auto error = done.get_future().get();
        std::string here;
        const std::atomic<bool> cancelled = false;
        const auto hereError = library->readHere(
            resource, [&](Bytes piece) { here.append(reinterpret_cast<const char*>(piece.data()), piece.size()); },
            cancelled);
        EXPECT_EQ(here, got);
        EXPECT_EQ(hereError.has_value(), error.has_value());
        if (hereError && error) {
            EXPECT_EQ(std::pair(hereError->domain, hereError->code), std::pair(error->domain, error->code));
        }
        return std::make_pair(got, error);
    };
    const auto photo = library->assetResources(assets.at("Album/IMG_1.JPG"));
    ASSERT_EQ(photo.size(), 1u);
    EXPECT_EQ(photo[0].type, 1);
    EXPECT_EQ(photo[0].filename, "IMG_1.JPG");
    EXPECT_EQ(photo[0].dataSize, static_cast<int64_t>(bytes.size()));
    auto [got, error] = read(photo[0]);
    EXPECT_FALSE(error);
    EXPECT_EQ(got, bytes);
    const auto video = library->assetResources(assets.at("Album/IMG_2.MP4"));
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].type, 2);

    // A photo's picture is its own file; a video has none.
    const auto picture = [&](const Asset& asset) {
        std::promise<std::optional<Image>> image;
        library->requestImage(asset, 100, 100, 1, {}, [&](std::optional<Image> got) { image.set_value(std::move(got)); });
        return image.get_future().get();
    };
    const auto image = picture(assets.at("Album/IMG_1.JPG"));
    ASSERT_TRUE(image);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image->encoded.data()), image->encoded.size()), bytes);
    EXPECT_FALSE(picture(assets.at("Album/IMG_2.MP4")));

    // Nothing is in a cloud.
    const auto mappings = library->cloudIdentifierMappings({assets.at("Album/IMG_1.JPG").localIdentifier});
    ASSERT_EQ(mappings.size(), 1u);
    EXPECT_FALSE(mappings.begin()->second.cloudIdentifier);
    EXPECT_TRUE(mappings.begin()->second.error);

    fs::remove(pictures / "Album/IMG_1.JPG");
    auto [none, vanished] = read(photo[0]);
    ASSERT_TRUE(vanished);
    EXPECT_EQ(vanished->domain, cocoaErrorDomain);
    EXPECT_EQ(vanished->code, fileReadNoSuchFileCode);
}

// Bytes this process has had read(2) give it so far.
int64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// A picture is read for showing up to a bound: a photo of 3 GiB (sparse: it takes no room)
// gives no image, reads nothing of itself and takes no memory; before, it was read whole
// (and copied) and crashed the windows at every launch.
TEST_F(PicturesTest, APictureIsReadForShowingOnlyUpToItsBoundAndNotOnceCancelled) {
    writeFile(pictures / "Panorama.tif", "II*");
    fs::resize_file(pictures / "Panorama.tif", uintmax_t{3} << 30);
    const std::string photo(64 * 1024, 'p');
    writeFile(pictures / "IMG_1.JPG", photo);
    auto library = open();
    const auto assets = assetsOf(*library);
    const auto picture = [&](const Asset& asset) {
        std::promise<std::optional<Image>> image;
        library->requestImage(asset, 112, 112, 1, {}, [&](std::optional<Image> got) { image.set_value(std::move(got)); });
        return image.get_future().get();
    };
    const int64_t before = bytesRead();
    EXPECT_FALSE(picture(assets.at("Panorama.tif")));
    EXPECT_LT(bytesRead() - before, largestImageBytes);
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 400 * 1024) << "kilobytes at the most";
    EXPECT_TRUE(picture(assets.at("IMG_1.JPG")));

    // At the bound a file is read; past it, or once its request is cancelled, nothing is.
    const FolderFile::Descriptor folder(::open(pictures.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::atomic<bool> cancelled = false;
    const auto size = static_cast<int64_t>(photo.size());
    const auto upTo = FileDelivery::readUpTo(folder.get(), "IMG_1.JPG", size, cancelled);
    ASSERT_TRUE(upTo);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(upTo->data()), upTo->size()), photo);
    const int64_t then = bytesRead();
    EXPECT_FALSE(FileDelivery::readUpTo(folder.get(), "IMG_1.JPG", size - 1, cancelled));
    cancelled = true;
    EXPECT_FALSE(FileDelivery::readUpTo(folder.get(), "IMG_1.JPG", size, cancelled));
    EXPECT_LT(bytesRead() - then, 4096) << "what reading the counter itself reads";
}

// A photo's XMP sidecar is its adjustment data: "<name>.xmp" first, else "<stem>.xmp", in
// any case of ".xmp"; a sidecar of no photo present is nothing. A sidecar written again is
// found by the next fetch, whose photo then has a new adjustment time; a count does not
// look at sidecars.
TEST_F(PicturesTest, APhotosSidecarIsItsAdjustmentDataAndItsTimeTheAdjustmentTime) {
    writeFile(pictures / "Rome/IMG_1.JPG", "photo 1");
    writeFile(pictures / "Rome/IMG_1.JPG.xmp", "own sidecar");
    writeFile(pictures / "Rome/IMG_1.xmp", "stem sidecar");
    writeFile(pictures / "Rome/IMG_2.CR2", "raw 2");
    writeFile(pictures / "Rome/IMG_2.JPG", "jpeg 2");
    writeFile(pictures / "Rome/IMG_2.XMP", "shared sidecar");
    writeFile(pictures / "Rome/IMG_3.JPG", "photo 3");
    writeFile(pictures / "Rome/IMG_9.JPG.xmp", "of no photo");
    writeFile(pictures / "Paris/IMG_3.xmp", "another folder's");
    setModified(pictures / "Rome/IMG_1.JPG.xmp", 1'714'550'400, 500'000'000);
    auto library = open();
    EXPECT_EQ(library->countAssets(FetchOptions{}), 4);

    const auto sidecarOf = [&](const std::string& path) -> std::optional<std::pair<std::string, std::string>> {
        const auto resources = library->assetResources(assetsOf(*library).at(path));
        if (resources.size() == 1) return std::nullopt;
        EXPECT_EQ(resources.size(), 2u);
        EXPECT_EQ(resources[1].type, 7);
        std::string got;
        std::promise<std::optional<Error>> done;
        library->requestData(resources[1], {}, [&](Bytes piece) { got.append(reinterpret_cast<const char*>(piece.data()), piece.size()); },
                             [&](std::optional<Error> error) { done.set_value(std::move(error)); });
        EXPECT_FALSE(done.get_future().get());
        EXPECT_EQ(resources[1].dataSize, static_cast<int64_t>(got.size()));
        return std::pair{*resources[1].filename, got};
    };
    using Named = std::pair<std::string, std::string>;
    EXPECT_EQ(sidecarOf("Rome/IMG_1.JPG"), (Named{"IMG_1.JPG.xmp", "own sidecar"}));
    EXPECT_EQ(sidecarOf("Rome/IMG_2.CR2"), (Named{"IMG_2.XMP", "shared sidecar"}));
    EXPECT_EQ(sidecarOf("Rome/IMG_2.JPG"), (Named{"IMG_2.XMP", "shared sidecar"}));
    EXPECT_EQ(sidecarOf("Rome/IMG_3.JPG"), std::nullopt);
    const Asset first = assetsOf(*library).at("Rome/IMG_1.JPG");
    ASSERT_TRUE(first.adjustmentTimestamp);
    EXPECT_NEAR(first.adjustmentTimestamp->unixSeconds(), 1'714'550'400.5, 1e-6);
    EXPECT_FALSE(first.hasAdjustments) << "no edited picture: the photo shown is its own file";
    EXPECT_FALSE(assetsOf(*library).at("Rome/IMG_3.JPG").adjustmentTimestamp);

    writeFile(pictures / "Rome/IMG_1.JPG.xmp", "own sidecar, tags changed");
    setModified(pictures / "Rome/IMG_1.JPG.xmp", 1'714'560'000);
    const Asset changed = assetsOf(*library).at("Rome/IMG_1.JPG");
    EXPECT_EQ(changed.localIdentifier, first.localIdentifier) << "the photo itself is the same";
    EXPECT_NEAR(changed.adjustmentTimestamp->unixSeconds(), 1'714'560'000, 1e-6);
    EXPECT_EQ(sidecarOf("Rome/IMG_1.JPG"), (Named{"IMG_1.JPG.xmp", "own sidecar, tags changed"}));
}

TEST_F(PicturesTest, AMissingFolderIsUnavailableNeverEmptyAndAnUnlistableOneIsDenied) {
    auto readable = open();
    EXPECT_EQ(readable->authorizationStatus(readWriteAccessLevel), 3);
    EXPECT_EQ(readable->unavailable(), std::nullopt);

    // Moved away, or on a disk that is not mounted: no library, rather than one of no photos.
    fs::remove_all(pictures);
    const auto fresh = open();
    for (PicturesFolder* missing : {readable.get(), fresh.get()}) {
        EXPECT_EQ(missing->authorizationStatus(readWriteAccessLevel), 3);
        EXPECT_EQ(missing->unavailable(), pictures.string());
        EXPECT_THROW(missing->fetchAssets(FetchOptions{}), std::runtime_error);
        EXPECT_THROW(missing->countAssets(FetchOptions{}), std::runtime_error);
    }
    writeFile(pictures, "a file where the folder was");
    EXPECT_EQ(open()->unavailable(), pictures.string());
    fs::remove(pictures);

    writeFile(pictures / "a.jpg", "bytes");
    auto unlistable = open([](const char*) {
        errno = EACCES;
        return -1;
    });
    EXPECT_EQ(unlistable->authorizationStatus(readWriteAccessLevel), 2);
    std::promise<int64_t> answer;
    unlistable->requestAuthorization(readWriteAccessLevel, [&](int64_t status) { answer.set_value(status); });
    EXPECT_EQ(answer.get_future().get(), 2);
    EXPECT_EQ(unlistable->unavailable(), std::nullopt) << "a refusal is a matter of access";
    EXPECT_EQ(unlistable->fetchAssets(FetchOptions{})->count(), 0);
}

TEST_F(PicturesTest, TheIndexSparesUnchangedFilesAndADamagedOneIsRebuilt) {
    writeImage(pictures / "a.jpg", Exiv2::ImageType::jpeg, taken("2024:05:01 10:00:00", "+02:00"));
    setModified(pictures / "a.jpg", mtime, 123);
    const std::string first = readFile(pictures / "a.jpg");
    ASSERT_NEAR(assetsOf(*open()).at("a.jpg").creationDate->unixSeconds(), 1'714'550'400, 1e-3);

    // The same bytes but another date, written in place with the size and time it had: the
    // index still counts, so the file is not read again.
    std::string second = first;
    const size_t at = second.find("2024:05:01 10:00:00");
    ASSERT_NE(at, std::string::npos);
    second.replace(at, 4, "2023");
    {
        std::fstream out(pictures / "a.jpg", std::ios::in | std::ios::out | std::ios::binary);
        out.write(second.data(), static_cast<std::streamsize>(second.size()));
    }
    setModified(pictures / "a.jpg", mtime, 123);
    EXPECT_NEAR(assetsOf(*open()).at("a.jpg").creationDate->unixSeconds(), 1'714'550'400, 1e-3);

    // Another modification time: read again.
    setModified(pictures / "a.jpg", mtime, 456);
    const double year2023 = 1'714'550'400 - 366 * 86'400;
    EXPECT_NEAR(assetsOf(*open()).at("a.jpg").creationDate->unixSeconds(), year2023, 1e-3);

    // A damaged index is replaced; the snapshot reads the files.
    writeFile(indexFile, std::string(4096, 'x'));
    EXPECT_NEAR(assetsOf(*open()).at("a.jpg").creationDate->unixSeconds(), year2023, 1e-3);
    EXPECT_NE(readFile(indexFile).substr(0, 15), std::string(15, 'x'));
}

TEST_F(PicturesTest, ManyNewFilesAreReadOnSeveralThreads) {
    for (int i = 0; i < 80; ++i) {
        const std::string day = (i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1);
        writeImage(pictures / ("F" + std::to_string(i / 10)) / ("IMG_" + std::to_string(i) + ".jpg"),
                   Exiv2::ImageType::jpeg, taken("2024:02:" + day + " 12:00:00", "+00:00"));
    }
    // HEICs among them: libheif too reads on several threads at once.
    for (int i = 0; i < 16; ++i)
        fs::copy_file(fs::path(sourceDir()) / "fixtures/pictures/IMG_0100.HEIC",
                      pictures / ("F" + std::to_string(i % 8)) / ("H_" + std::to_string(i) + ".heic"));
    for (int round = 0; round < 2; ++round) {  // read, then from the index
        const auto assets = assetsOf(*open());
        ASSERT_EQ(assets.size(), 96u);
        for (int i = 0; i < 16; ++i) {
            const std::string id = "F" + std::to_string(i % 8) + "/H_" + std::to_string(i) + ".heic";
            EXPECT_NEAR(assets.at(id).creationDate->unixSeconds(), 1'689'352'205.25, 1e-3) << id;
        }
        for (int i = 0; i < 80; ++i) {
            const std::string id = "F" + std::to_string(i / 10) + "/IMG_" + std::to_string(i) + ".jpg";
            EXPECT_NEAR(assets.at(id).creationDate->unixSeconds(), 1'706'788'800 + (i % 28) * 86'400.0, 1e-3) << id;
        }
    }
}

// A rewrite in place that keeps the size and sets the modification time back to what it
// was: the change time still moves, so the bytes read are not handed on as the file's.
TEST_F(PicturesTest, ASameSizeRewriteWithItsTimeRestoredFailsTheRead) {
    const fs::path file = pictures / "a.jpg";
    writeFile(file, "abcdefghijklmnop");
    setModified(file, mtime, 5);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const FolderFile::Descriptor folder(::open(pictures.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    int pieces = 0;
    std::string got;
    const std::atomic<bool> cancelled = false;
    const FileDelivery::Watch watch{.interruption = [&]() -> std::optional<Error> {
        if (++pieces != 3) return std::nullopt;
        // The system's clock for file times moves in ticks: the rewrite comes in a later one.
        for (timespec now{}; ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
                             now.tv_sec == before.st_ctim.tv_sec && now.tv_nsec == before.st_ctim.tv_nsec;)
            ::sched_yield();
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.write("ABCDEFGHIJKLMNOP", 16);
        out.close();
        setModified(file, mtime, 5);
        return std::nullopt;
    }};
    const auto error = FileDelivery::deliver(
        folder.get(), "a.jpg", 4, [&](Bytes piece) { got.append(reinterpret_cast<const char*>(piece.data()), piece.size()); },
        cancelled, watch);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(got, "abcdefghIJKLMNOP");  // half of each version
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, fileReadUnknownCode);
    EXPECT_EQ(error->description, FileDelivery::changedWhileRead);
}

// A photo replaced, cut short, grown or removed while it is read: the bytes read are not
// handed on as the file's, whichever way its name or its bytes changed.
TEST_F(PicturesTest, APhotoChangedWhileReadFailsTheRead) {
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> changes{
        {"replaced by another of its size", [](const fs::path& file) {
             writeFile(file.string() + ".new", "ABCDEFGHIJKLMNOP");
             fs::rename(file.string() + ".new", file);
         }},
        {"cut short", [](const fs::path& file) { fs::resize_file(file, 6); }},
        {"grown", [](const fs::path& file) { std::ofstream(file, std::ios::app) << "more"; }},
        {"removed", [](const fs::path& file) { fs::remove(file); }},
    };
    const FolderFile::Descriptor folder(::open(pictures.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const fs::path file = pictures / "Album/a.jpg";
        writeFile(file, "abcdefghijklmnop");
        int pieces = 0;
        const std::atomic<bool> cancelled = false;
        const FileDelivery::Watch watch{.interruption = [&]() -> std::optional<Error> {
            if (++pieces == 2) change(file);
            return std::nullopt;
        }};
        const auto error = FileDelivery::deliver(folder.get(), "Album/a.jpg", 4, [](Bytes) {}, cancelled, watch);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, fileReadUnknownCode);
        EXPECT_EQ(error->description, FileDelivery::changedWhileRead);
    }
}

// A HEIC whose boxes nest as deep as 360 KB allow: given up at once rather than read for
// minutes, and remembered in the index as failed, so that it is not read again until it
// changes (here its bytes are replaced in place by a readable photo of the same size, with
// the same time: still not read; then its time moves, and it is read).
TEST_F(PicturesTest, ADeeplyNestedHeicIsGivenUpAndNotReadAgainUntilItChanges) {
    constexpr int depth = 45'000;
    std::string chain;
    chain.reserve(depth * 8);
    for (int i = 0; i < depth; ++i) chain += bigEndian(8 * (depth - i), 4) + "ipco";
    const std::string nested = box("ftyp", "heic" + bigEndian(0, 4) + "mif1heic") +
                               box("meta", std::string(4, '\0') + box("iprp", chain));
    ASSERT_GT(nested.size(), 360'000u);
    std::string readable = readFile(fs::path(sourceDir()) / "fixtures/pictures/IMG_0100.HEIC");
    ASSERT_LT(readable.size() + 8, nested.size());
    readable += box("free", std::string(nested.size() - readable.size() - 8, '\0'));
    ASSERT_EQ(readable.size(), nested.size());

    const fs::path file = pictures / "deep.heic";
    writeFile(file, nested);
    setModified(file, mtime, 7);
    const auto dateOf = [&] { return assetsOf(*open()).at("deep.heic").creationDate->unixSeconds(); };
    EXPECT_NEAR(dateOf(), mtime, 1e-3);
    const auto known = PicturesIndex(indexFile, pictures.string()).load();
    ASSERT_EQ(known.size(), 1u);
    EXPECT_TRUE(known.begin()->second.metadata.failed);
    EXPECT_FALSE(known.begin()->second.metadata.date);

    {
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.write(readable.data(), static_cast<std::streamsize>(readable.size()));
    }
    setModified(file, mtime, 7);
    EXPECT_NEAR(dateOf(), mtime, 1e-3);
    setModified(file, mtime, 8);
    EXPECT_NEAR(dateOf(), 1'689'352'205.25, 1e-3);
}

}  // namespace
}  // namespace platform::photos

namespace platform::photos {
namespace {

// What a library holds, as a text: every asset's identifier, date and bytes (all photos
// here), every collection with its members, depth first.
std::string describe(PhotoLibrary& library) {
    std::string out;
    auto fetched = library.fetchAssets(FetchOptions{});
    for (Asset& asset : fetched->objects(0, fetched->count())) {
        std::promise<std::optional<Image>> image;
        library.requestImage(asset, 1, 1, 1, {}, [&](std::optional<Image> got) { image.set_value(std::move(got)); });
        const auto got = image.get_future().get();
        const auto seconds = [](const std::optional<Date>& date) {
            return date ? std::to_string(date->unixSeconds()) : std::string("-");
        };
        out += asset.localIdentifier + " " + seconds(asset.creationDate) + " " + seconds(asset.modificationDate) + " " +
               seconds(asset.adjustmentTimestamp) + " " +
               (got ? std::string(reinterpret_cast<const char*>(got->encoded.data()), got->encoded.size()) : "-") + "\n";
    }
    const auto walk = [&](const auto& self, const std::vector<Collection>& list, const std::string& indent) -> void {
        for (const Collection& collection : list) {
            out += indent + collection.localIdentifier + ":";
            if (collection.kind == Collection::Kind::album) {
                auto members = library.fetchAssets(collection, FetchOptions{});
                for (Asset& asset : members->objects(0, members->count())) out += " " + asset.localIdentifier;
                out += "\n";
            } else {
                out += "\n";
                self(self, library.fetchCollections(collection), indent + "  ");
            }
        }
    };
    walk(walk, library.fetchTopLevelUserCollections(), "");
    return out;
}

// A full fetch by a library that read the folder before finds what a library reading it for
// the first time finds, whatever changed in between (or nothing): the last reading is kept
// only while the folder gives the same answers. So does a count, and a count that kept the
// last reading (only bytes changed) leaves the change for the full fetch to find.
TEST_F(PicturesTest, AFullFetchFindsEveryChangeSinceTheLastOne) {
    const auto rewrite = [](const fs::path& file, const std::string& bytes, int64_t nanoseconds) {
        std::fstream(file, std::ios::in | std::ios::out | std::ios::binary) << bytes;
        setModified(file, mtime, nanoseconds);
    };
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> changes = {
        {"nothing", [](const fs::path&) {}},
        {"a photo added", [](const fs::path& p) { writeFile(p / "Trips/Rome/c.jpg", "new bytes"); }},
        {"a photo removed", [](const fs::path& p) { fs::remove(p / "Trips/Rome/b.jpg"); }},
        {"a photo renamed", [](const fs::path& p) { fs::rename(p / "Trips/Rome/b.jpg", p / "Trips/Rome/d.jpg"); }},
        {"a photo rewritten in place, its size kept, a later time",
         [&](const fs::path& p) { rewrite(p / "Trips/Rome/a.jpg", "A", 2); }},
        {"only its time changed", [](const fs::path& p) { setModified(p / "root.jpg", mtime, 7); }},
        {"two photos in two folders rewritten, one with a date of its own now",
         [&](const fs::path& p) {
             rewrite(p / "root.jpg", "B", 3);
             writeImage(p / "Trips/x.jpg", Exiv2::ImageType::jpeg, taken("2019:01:02 03:04:05"));
         }},
        {"a photo's sidecar rewritten a minute later",
         [](const fs::path& p) {
             std::fstream(p / "Trips/Rome/a.xmp", std::ios::in | std::ios::out | std::ios::binary) << "T";
             setModified(p / "Trips/Rome/a.xmp", mtime + 60, 1);
         }},
        {"a photo rewritten and another removed",
         [&](const fs::path& p) {
             rewrite(p / "Trips/Rome/a.jpg", "A", 2);
             fs::remove(p / "root.jpg");
         }},
        {"a photo replaced by another of its size and time",
         [](const fs::path& p) {
             writeFile(p / "Trips/.swap", "BYTES");
             setModified(p / "Trips/.swap", mtime, 1);
             fs::rename(p / "Trips/.swap", p / "Trips/x.jpg");
         }},
        {"a folder added", [](const fs::path& p) { writeFile(p / "Trips/Oslo/e.jpg", "oslo"); }},
        {"a folder renamed", [](const fs::path& p) { fs::rename(p / "Trips/Rome", p / "Trips/Roma"); }},
        {"a folder swapped for a link to it",
         [](const fs::path& p) {
             fs::rename(p / "Trips/Rome", p / ".Rome");
             fs::create_directory_symlink(p / ".Rome", p / "Trips/Rome");
         }},
        {"a file no photo became one",
         [](const fs::path& p) { fs::rename(p / "Trips/notes.txt", p / "Trips/notes.jpg"); }},
        {"a hidden file added", [](const fs::path& p) { writeFile(p / "Trips/.hidden.jpg", "x"); }},
        {"the folder replaced by a copy of itself, one photo with other bytes of its size and time",
         [&](const fs::path& p) {
             fs::rename(p, p.string() + ".old");
             fs::copy(p.string() + ".old", p, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
             for (const char* name : {"root.jpg", "Trips/x.jpg", "Trips/Rome/a.jpg", "Trips/Rome/b.jpg"})
                 setModified(p / name, mtime, 1);
             rewrite(p / "root.jpg", "BYTES", 1);
         }},
        {"the folder replaced by a tree of links to its files, one of the old tree's then replaced",
         [](const fs::path& p) {
             const std::string old = p.string() + ".old";
             fs::rename(p, old);
             fs::copy(old, p, fs::copy_options::recursive | fs::copy_options::create_hard_links);
             writeFile(old + "/.swap", "BYTES");
             setModified(old + "/.swap", mtime, 1);
             fs::rename(old + "/.swap", old + "/root.jpg");
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        fs::remove_all(pictures);
        fs::remove_all(pictures.string() + ".old");
        fs::remove(indexFile);
        for (const char* name : {"root.jpg", "Trips/x.jpg", "Trips/Rome/a.jpg", "Trips/Rome/b.jpg"}) {
            writeFile(pictures / name, "bytes");
            setModified(pictures / name, mtime, 1);
        }
        writeFile(pictures / "Trips/notes.txt", "notes");
        writeFile(pictures / "Trips/Rome/a.xmp", "tags");
        setModified(pictures / "Trips/Rome/a.xmp", mtime, 1);
        auto library = open();
        const std::string before = describe(*library);
        ASSERT_NE(before.find("Trips/Rome/a.jpg"), std::string::npos);
        change(pictures);
        // A count looks only at the folders' lists: it still counts what a first reading finds.
        EXPECT_EQ(library->countAssets(FetchOptions{}), open()->countAssets(FetchOptions{}));
        const std::string after = describe(*library);
        EXPECT_EQ(after, describe(*open()));
        if (what == "nothing" || what == "a hidden file added" || what.starts_with("the folder replaced by a tree"))
            EXPECT_EQ(after, before);
        else
            EXPECT_NE(after, before);
        // Also after a fetch that found the folder unchanged.
        EXPECT_EQ(describe(*library), after);
    }
}


// A large tree's statuses are asked in batches on several threads: a change in the first
// batch, in a later one, or none, is found as in a small tree.
TEST_F(PicturesTest, ALargeTreesLookFindsAChangeInAnyBatch) {
    constexpr int folders = 130, perFolder = 17;  // more folders and statuses than one batch holds
    const auto name = [](int folder, int file) {
        return fs::path("F" + std::to_string(folder)) / ("IMG_" + std::to_string(file) + ".jpg");
    };
    const auto fullIds = [](PhotoLibrary& library) {
        auto fetched = library.fetchAssets(FetchOptions{});
        std::vector<std::string> out;
        for (Asset& asset : fetched->objects(0, fetched->count())) out.push_back(asset.localIdentifier);
        return out;
    };
    for (int folder = 0; folder < folders; ++folder)
        for (int file = 0; file < perFolder; ++file) {
            writeFile(pictures / name(folder, file), "bytes");
            setModified(pictures / name(folder, file), mtime, 1);
        }
    auto library = open();
    const std::vector<std::string> before = fullIds(*library);
    ASSERT_EQ(before.size(), size_t{folders * perFolder});
    EXPECT_EQ(fullIds(*library), before);
    for (const fs::path& changed : {name(3, 5), name(folders - 1, perFolder - 1)}) {
        SCOPED_TRACE(changed.string());
        setModified(pictures / changed, mtime, 2);
        const std::vector<std::string> after = fullIds(*library);
        EXPECT_NE(after, before);
        EXPECT_EQ(after, fullIds(*open()));
        setModified(pictures / changed, mtime, 1);
        EXPECT_EQ(fullIds(*library), before);
    }
}

// The walk asks the files' statuses many folders at a time, after listing them, yet tells
// its witness each answer in the order of a walk asking them one by one: a look over the
// unchanged tree finds every answer again, and a change in any folder is a difference.
TEST_F(PicturesTest, AWalksAnswersAreFoundAgainByALookUntilAnythingChanges) {
    constexpr int folders = 140, perFolder = 3;  // more folders than one batch of statuses holds
    const auto photo = [](int folder, int file) {
        return fs::path("F" + std::to_string(folder % 7)) / ("G" + std::to_string(folder)) /
               ("IMG_" + std::to_string(file) + ".jpg");
    };
    for (int folder = 0; folder < folders; ++folder)
        for (int file = 0; file < perFolder; ++file) {
            writeFile(pictures / photo(folder, file), "bytes");
            setModified(pictures / photo(folder, file), mtime, 1);
        }
    writeFile(pictures / "F0/G0/IMG_0.jpg.xmp", "<x/>");
    writeFile(pictures / "F1/notes.txt", "notes");
    writeFile(pictures / "F1/.hidden.jpg", "x");
    fs::create_symlink(pictures / "F1/G1/IMG_0.jpg", pictures / "F1/link.jpg");
    fs::create_directory_symlink(pictures / "F2", pictures / "F3/loop");
    // A descriptor of its own for each walk and look, as the library opens the folder anew:
    // each lists the folder from its start.
    const auto walk = [&](PicturesRecheck& seen) {
        const FolderFile::Descriptor folder(::open(pictures.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return PicturesWalk::walk(folder.get(), &seen);
    };
    const auto unchanged = [&](const PicturesRecheck& seen, PicturesRecheck::Look look) {
        const FolderFile::Descriptor folder(::open(pictures.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return seen.unchanged(folder.get(), look);
    };
    constexpr auto everything = PicturesRecheck::Look::everything;

    PicturesRecheck seen;
    const PicturesWalk::Found found = walk(seen);
    EXPECT_EQ(found.files.size(), size_t{folders * perFolder});
    EXPECT_EQ(found.sidecars.size(), 1u);
    EXPECT_EQ(found.folders.size(), size_t{7 + folders});
    EXPECT_TRUE(std::ranges::is_sorted(found.files, {}, &PicturesWalk::File::path)) << "no name is decomposed here";
    EXPECT_TRUE(unchanged(seen, everything));
    EXPECT_TRUE(unchanged(seen, PicturesRecheck::Look::listings));

    for (const fs::path& changed : {photo(0, 0), photo(folders - 1, perFolder - 1)}) {
        SCOPED_TRACE(changed.string());
        setModified(pictures / changed, mtime, 5);
        EXPECT_FALSE(unchanged(seen, everything));
        PicturesRecheck again;
        const PicturesWalk::Found walked = walk(again);
        ASSERT_EQ(walked.files.size(), found.files.size());
        EXPECT_FALSE(std::ranges::equal(walked.files, found.files, {}, &PicturesWalk::File::id, &PicturesWalk::File::id));
        EXPECT_TRUE(unchanged(again, everything));
        setModified(pictures / changed, mtime, 1);
        EXPECT_TRUE(unchanged(seen, everything));
    }

    // Files rewritten in place, in any batch, are told by name in the walk's order, and
    // their answers taken as the walk's; a list that changed is left to a walk.
    const auto changes = [&] {
        const FolderFile::Descriptor folder(::open(pictures.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return seen.changedStatuses(folder.get());
    };
    ASSERT_TRUE(changes());
    EXPECT_TRUE(changes()->empty());
    setModified(pictures / photo(0, 0), mtime, 5);
    setModified(pictures / photo(folders - 1, perFolder - 1), mtime, 6);
    writeFile(pictures / "F0/G0/IMG_0.jpg.xmp", "<y/>");
    const auto changed = changes();
    ASSERT_TRUE(changed);
    std::set<std::string> paths;
    for (const PicturesRecheck::Changed& change : *changed) {
        paths.insert(change.path);
        if (change.path == photo(0, 0).string()) {
            EXPECT_EQ(change.now.modifiedNs, mtime * 1'000'000'000 + 5);
        }
    }
    EXPECT_EQ(paths, (std::set<std::string>{photo(0, 0).string(), photo(folders - 1, perFolder - 1).string(),
                                            "F0/G0/IMG_0.jpg.xmp"}));
    EXPECT_TRUE(std::ranges::is_sorted(*changed, std::ranges::less{}, &PicturesRecheck::Changed::step));
    EXPECT_FALSE(unchanged(seen, everything));
    seen.accept(*changed);
    EXPECT_TRUE(unchanged(seen, everything));
    writeFile(pictures / "F4/new.jpg", "new");
    EXPECT_FALSE(changes());
    fs::remove(pictures / "F4/new.jpg");
    fs::rename(pictures / photo(3, 0), pictures / "F3/G3/renamed.jpg");
    EXPECT_FALSE(changes());
}

}  // namespace
}  // namespace platform::photos
