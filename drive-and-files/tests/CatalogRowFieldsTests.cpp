// Every field of the catalog's row records survives each of their readers: to_json, then
// the general decoder over either document type, and the quick row reader. A field added
// to a record must be given a value below (the field counts stop the build until it is),
// and a reader that misses it then fails here instead of dropping it on the load path.
#include "drive-and-files/CatalogRows.h"

#include "LarkspurKit/Json.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

using namespace orrery;

namespace {

// Converts to any field's type: how many of it an aggregate's braces take is its number
// of fields.
struct AnyField {
    template <class T>
    operator T() const;
};

template <class T, class... Fields>
constexpr size_t fieldCount() {
    if constexpr (requires { T{std::declval<Fields>()..., AnyField{}}; })
        return fieldCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

static_assert(fieldCount<AssetDetails>() == 8, "give the new field of AssetDetails a value in fullDetails()");
static_assert(fieldCount<AssetRow>() == 8, "give the new field of AssetRow a value in fullAsset()");
static_assert(fieldCount<CatalogFile>() == 8, "give the new field of CatalogFile a value in fullFile()");
static_assert(fieldCount<CatalogEntry>() == 7, "give the new field of CatalogEntry a value in fullEntry()");

// Each record with every field set to a value other than its default.
AssetDetails fullDetails() {
    return {.favorite = true,
            .latitude = 48.25,
            .longitude = -3.5,
            .caption = "Harbour",
            .keywords = {"sea", "boats"},
            .rating = 4,
            .subtypes = 8,
            .video = true};
}

AssetRow fullAsset() {
    return {.id = "A1/L0/001",
            .cloudId = "C1",
            .created = Date{284003454.5},
            .modified = Date{284036388},
            .adjusted = Date{284040000.25},
            .edited = true,
            .hidden = true,
            .details = fullDetails()};
}

CatalogFile fullFile() {
    return {.path = "Removed from Photos/IMG_0001.JPG",
            .role = Role::other(16),
            .size = 1627,
            .sha256 = std::string(64, 'a'),
            .gone = true,
            .departed = true,
            .removedFrom = "2010/01 January/IMG_0001.JPG",
            .alteredTo = std::string(64, 'b')};
}

CatalogEntry fullEntry() {
    return {.asset = fullAsset(),
            .base = "IMG_0001",
            .files = {fullFile()},
            .complete = true,
            .gone = true,
            .original = "IMG_0001.JPG",
            .albums = std::vector<std::string>{"Trip"}};
}

// A record as its JSON text, to show a difference.
template <class T>
std::string recordText(const T& record) {
    return larkspur::json::dump(larkspur::json::encode(record));
}

// The record read back by the general decoder from its own JSON, over both document types.
template <class T>
void expectGeneralReadersKeep(const T& record) {
    const std::string text = recordText(record);
    SCOPED_TRACE(text);
    const T general = larkspur::json::decodeText<T>(text);
    EXPECT_EQ(general, record) << "read back as " << recordText(general);
    const T forReading = larkspur::json::decodeTextForReading<T>(text);
    EXPECT_EQ(forReading, record) << "read back as " << recordText(forReading);
}

// The entry read back by the quick row reader, which must take the row itself.
void expectQuickReaderKeeps(const CatalogEntry& entry) {
    const std::string text = recordText(entry);
    SCOPED_TRACE(text);
    CatalogRowReader reader;
    const std::optional<CatalogEntry> quick = reader.quickEntry(text);
    ASSERT_TRUE(quick.has_value()) << "the quick reader left a plain row to the general decoder";
    EXPECT_EQ(*quick, entry) << "read back as " << recordText(*quick);
}

TEST(CatalogRowFields, EveryFieldOfAssetDetailsSurvivesEachReader) {
    expectGeneralReadersKeep(fullDetails());
    CatalogEntry entry = fullEntry();
    entry.asset.details = fullDetails();
    expectQuickReaderKeeps(entry);
}

TEST(CatalogRowFields, EveryFieldOfAssetRowSurvivesEachReader) {
    expectGeneralReadersKeep(fullAsset());
    expectQuickReaderKeeps(fullEntry());
}

TEST(CatalogRowFields, EveryFieldOfCatalogFileSurvivesEachReader) {
    expectGeneralReadersKeep(fullFile());
    CatalogEntry entry = fullEntry();
    entry.files = {fullFile(), fullFile()};
    entry.files[1].role = Role::original();
    expectQuickReaderKeeps(entry);
}

TEST(CatalogRowFields, EveryFieldOfCatalogEntrySurvivesEachReader) {
    expectGeneralReadersKeep(fullEntry());
    expectQuickReaderKeeps(fullEntry());
}

}  // namespace
