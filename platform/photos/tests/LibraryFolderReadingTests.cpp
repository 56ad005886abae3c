// Reading library.json: the text around the values, members named twice, and files whose
// length falls at the edge of a memory page.
#include "platform/photos/LibraryFolder.h"
#include "platform/photos/LibraryJson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace platform::photos {
namespace {

// A library folder of its own for each test, removed after it.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "library-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& text) const {
        std::ofstream(path_ / "library.json", std::ios::binary) << text;
    }
    // The failure of opening the folder, or none.
    std::string failure() const {
        try {
            LibraryFolder library(path_);
            return {};
        } catch (const LibraryFolderError& e) {
            const std::string prefix = (path_ / "library.json").string() + ": ";
            const std::string what = e.what();
            return what.starts_with(prefix) ? what.substr(prefix.size()) : what;
        }
    }

private:
    std::filesystem::path path_;
};

const std::string asset = R"({"id": "A", "resources": [{"type": 1, "file": "a.jpg"}]})";

TEST(LibraryFolderReading, RefusesTextThatIsNotJsonWhereverItLies) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"in an ignored member", R"({"assets": [], "extra": tru})"},
        {"in an ignored nested member", R"({"assets": [], "extra": {"a": [1,,2]}})"},
        {"inside an asset", R"({"assets": [{"id": "A", "resources": [], "x": nul}]})"},
        {"between assets", R"({"assets": [)" + asset + " " + asset + "]}"},
        {"after a failing asset", R"({"assets": [{"id": 1}, {"id": "B" "resources": []}]})"},
        {"after the document", R"({"assets": []} {})"},
        {"an unknown escape", R"({"assets": [{"id": "A\q", "resources": []}]})"},
        {"a broken key", R"({"assets": [], "a\x": 1})"},
        {"empty", ""},
    };
    for (const auto& [name, text] : cases) {
        Folder folder;
        folder.write(text);
        EXPECT_TRUE(folder.failure().starts_with("dataCorrupted: ")) << name << ": " << folder.failure();
    }
}

TEST(LibraryFolderReading, ReadsMembersAsTheDocumentHoldsThem) {
    Folder folder;
    // A byte order mark, escaped names, a member named twice (the last counts, even when
    // the first would fail), text that is not in NFC, and brackets and escaped quotes in
    // text that must not be taken for the document's structure.
    folder.write("\xEF\xBB\xBF" R"({"note": "}\"]\\", "assets": [{"\u0069d": "A", "x": "\\\"}{", "rating": "high", "rating": 2, "cloudId": "C1",
        "metadata": {"caption": "Cafe\u0301"}, "resources": [{"type": 1, "file": "x/../y"}],
        "resources": [{"type": 5, "file": "edit.jpg", "filename": "E.JPG", "size": 3, "size": null}]}],
        "pieceBytes": 0, "pieceBytes": 7})");
    ASSERT_EQ(folder.failure(), "");
    LibraryFolder library(folder.path());
    EXPECT_EQ(library.pieceBytes(), 7);
    const auto all = library.fetchAssets(FetchOptions{});
    ASSERT_EQ(all->count(), 1);
    const Asset a = all->objects(0, 1).at(0);
    EXPECT_EQ(a.localIdentifier, "A");
    EXPECT_EQ(a.rating, 2);
    ASSERT_TRUE(a.extendedMetadata && a.extendedMetadata->caption);
    EXPECT_EQ(*a.extendedMetadata->caption, "Caf\xC3\xA9");
    const auto resources = library.assetResources(a);
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0].assetLocalIdentifier, "A");
    EXPECT_EQ(resources[0].type, 5);
    EXPECT_EQ(resources[0].filename, "E.JPG");
    EXPECT_FALSE(resources[0].dataSize);
    EXPECT_EQ(library.cloudIdentifierMappings({"A", "B"}).at("A").cloudIdentifier, "C1");
    EXPECT_FALSE(library.cloudIdentifierMappings({"B"}).contains("B"));
}

TEST(LibraryFolderReading, ChecksWhatTheLastListSaysInItsOrder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // The first failing asset, and in it the first failing member in the format's order.
        {R"({"assets": [{"resources": [], "id": "A", "rating": "x", "created": "y"}, {"id": 2}]})",
         R"(asset "A": created: typeMismatch: expected a number, found string)"},
        {R"({"assets": [{"id": "A", "resources": [{"file": "/x", "type": "1"}]}]})",
         R"(asset "A": type: typeMismatch: expected a 64-bit integer, found string)"},
        {R"({"assets": [{"id": "A", "resources": [{"type": 1, "file": "a", "failure": {"code": 1}}]}]})",
         R"(asset "A": keyNotFound: "domain")"},
        {R"({"assets": [{"id": "A", "subtypes": -1, "resources": []}]})",
         R"(asset "A": subtypes: typeMismatch: expected an unsigned integer, found number)"},
        {R"({"assets": [{"id": "A", "resources": [], "location": {"latitude": 1}}]})",
         R"(asset "A": keyNotFound: "longitude")"},
        {R"({"assets": [{"id": 1}], "assets": [{"id": "A", "resources": 1}]})",
         R"(asset "A": resources: typeMismatch: expected an array, found number)"},
        {R"({"collections": [{"kind": "album", "id": "X", "members": ["A"]}], "assets": [)" + asset + "]}", ""},
    };
    for (const auto& [text, expected] : cases) {
        Folder folder;
        folder.write(text);
        EXPECT_EQ(folder.failure(), expected) << text;
    }
}

// The file is read where it lies, with the parser reading a little past its end: files
// that end just before, at and just after a page's end read the same.
TEST(LibraryFolderReading, ReadsFilesEndingAnywhereInAPage) {
    for (const size_t length : {4000u, 4033u, 4095u, 4096u, 4097u, 8192u}) {
        std::string text = R"({"assets": [)" + asset + "], \"pad\": \"";
        text += std::string(length - text.size() - 2, 'x') + "\"}";
        ASSERT_EQ(text.size(), length);
        Folder folder;
        folder.write(text);
        LibraryFolder library(folder.path());
        EXPECT_EQ(library.fetchAssets(FetchOptions{})->count(), 1) << length;
        text.back() = ',';
        folder.write(text);
        EXPECT_TRUE(folder.failure().starts_with("dataCorrupted: ")) << length;
    }
}


// Album fetches and folder children come from tables made when the file is read; cloud
// identifiers are asked for in any order, repeated or unknown.
TEST(LibraryFolderReading, FindsAlbumsFoldersAndCloudIdentifiersInAnyOrder) {
    Folder folder;
    folder.write(R"({"assets": [
        {"id": "A", "cloudId": "CA", "resources": []},
        {"id": "B", "hidden": true, "resources": []},
        {"id": "C", "cloudId": "CC", "burst": {"id": "S"}, "resources": []},
        {"id": "D", "cloudId": "CD", "resources": []}],
      "collections": [
        {"id": "F", "kind": "folder", "title": "Outer", "children": [
            {"id": "G", "kind": "folder", "children": [
                {"id": "L", "kind": "album", "members": ["D", "B", "C", "A", "D"]}]},
            {"id": "E", "kind": "album", "members": []}]},
        {"id": "L", "kind": "album", "members": ["A"]}]})");
    LibraryFolder library(folder.path());

    const auto idsOf = [](const FetchResult& result) {
        std::vector<std::string> ids;
        for (const Asset& asset : result.objects(0, result.count())) ids.push_back(asset.localIdentifier);
        return ids;
    };
    const Collection inner{.kind = Collection::Kind::album, .localIdentifier = "L"};
    // The first album of a repeated identifier in tree order, its members in its own order.
    EXPECT_EQ(idsOf(*library.fetchAssets(inner, {.includeHiddenAssets = true, .includeAllBurstAssets = true})),
              (std::vector<std::string>{"D", "B", "C", "A", "D"}));
    EXPECT_EQ(idsOf(*library.fetchAssets(inner, {})), (std::vector<std::string>{"D", "A", "D"}));
    EXPECT_EQ(library.fetchAssets(Collection{.localIdentifier = "E"}, {})->count(), 0);
    EXPECT_EQ(library.fetchAssets(Collection{.localIdentifier = "none"}, {})->count(), 0);

    std::vector<std::string> children;
    for (const Collection& child : library.fetchCollections(Collection{.localIdentifier = "F"}))
        children.push_back(child.localIdentifier);
    EXPECT_EQ(children, (std::vector<std::string>{"G", "E"}));
    EXPECT_TRUE(library.fetchCollections(Collection{.localIdentifier = "L"}).empty());
    EXPECT_TRUE(library.fetchCollections(Collection{.localIdentifier = "none"}).empty());

    const auto mappings = library.cloudIdentifierMappings({"D", "A", "X", "C", "D", "B"});
    ASSERT_EQ(mappings.size(), 4u);
    EXPECT_EQ(mappings.at("A").cloudIdentifier, "CA");
    EXPECT_EQ(mappings.at("C").cloudIdentifier, "CC");
    EXPECT_EQ(mappings.at("D").cloudIdentifier, "CD");
    EXPECT_FALSE(mappings.at("B").cloudIdentifier);
    ASSERT_TRUE(mappings.at("B").error);
    EXPECT_EQ(mappings.at("B").error->code, 3201);
}

// A library large enough to be read in parts on several threads: some thousands of assets
// over a few megabytes. `change` may replace the text of any asset; `decoy` puts text that
// looks like the boundary between two assets inside a string of each.
std::string largeLibrary(int count, bool decoy, const std::function<void(int, std::string&)>& change = {}) {
    std::string text = R"({"note": "before", "assets": [)";
    for (int i = 0; i < count; ++i) {
        std::string one = R"({"id": "A)" + std::to_string(i) + R"(", "rating": )" + std::to_string(i % 5) +
                          R"(, "cloudId": "C)" + std::to_string(i) + R"(", "pad": ")" + std::string(200, 'p') +
                          (decoy ? R"(}, {\"id\": \"Z\"}, {)" : "") + R"(", "resources": [{"type": 1, "file": "f/)" +
                          std::to_string(i) + R"(.jpg", "filename": "IMG_)" + std::to_string(i) + R"(.JPG"}]})";
        if (change) change(i, one);
        text += (i ? ",\n" : "\n") + one;
    }
    return text + R"(], "collections": [{"kind": "album", "id": "X", "members": ["A7", "A3"]}]})";
}

constexpr int largeCount = 12000;

// Every asset in its place, with what the file gives it.
TEST(LibraryFolderReading, ReadsALargeLibraryInPartsAsOneReadingWould) {
    for (const bool decoy : {false, true}) {
        SCOPED_TRACE(decoy);
        Folder folder;
        folder.write(largeLibrary(largeCount, decoy));
        LibraryFolder library(folder.path());
        const auto all = library.fetchAssets(FetchOptions{});
        ASSERT_EQ(all->count(), largeCount);
        const std::vector<Asset> assets = all->objects(0, largeCount);
        std::vector<std::string> ids;
        for (int i = 0; i < largeCount; ++i) {
            const std::string n = std::to_string(i);
            ASSERT_EQ(assets[i].localIdentifier, "A" + n);
            ASSERT_EQ(assets[i].rating, i % 5) << i;
            const auto resources = library.assetResources(assets[i]);
            ASSERT_EQ(resources.size(), 1u) << i;
            ASSERT_EQ(resources[0].assetLocalIdentifier, "A" + n);
            ASSERT_EQ(resources[0].filename, "IMG_" + n + ".JPG");
            ids.push_back(assets[i].localIdentifier);
        }
        const auto mappings = library.cloudIdentifierMappings(ids);
        ASSERT_EQ(mappings.size(), ids.size());
        for (int i = 0; i < largeCount; i += 997)
            EXPECT_EQ(mappings.at("A" + std::to_string(i)).cloudIdentifier, "C" + std::to_string(i));
        std::vector<std::string> members;
        for (const Asset& asset : library.fetchAssets(Collection{.localIdentifier = "X"}, {})->objects(0, 2))
            members.push_back(asset.localIdentifier);
        EXPECT_EQ(members, (std::vector<std::string>{"A7", "A3"}));
    }
}

// Failures far apart in the list: the one met first in the file is reported, with its
// own text; a syntax error anywhere comes before them all.
TEST(LibraryFolderReading, ReportsTheFirstFailureOfALargeLibrary) {
    const auto badRating = [](std::string& one) { one.replace(one.find("\"rating\": "), 11, R"("rating": "x")"); };
    // The asset's identifier (its first member) changed to that of another.
    const auto named = [](int id) {
        return [id](std::string& one) { one.replace(8, one.find('"', 8) - 8, "A" + std::to_string(id)); };
    };
    struct Case {
        std::string name;
        std::map<int, std::function<void(std::string&)>> changes;
        std::string expected;  // only the start of a syntax error's text
    };
    const std::vector<Case> cases = {
        {"two failing assets", {{11000, badRating}, {500, badRating}},
         R"(asset "A500": rating: typeMismatch: expected a 64-bit integer, found string)"},
        {"an identifier used again far after", {{11000, named(20)}, {11500, badRating}},
         R"(assets: identifier used twice: "A20")"},
        {"a failing asset before an identifier used again", {{5000, badRating}, {11000, named(20)}},
         R"(asset "A5000": rating: typeMismatch: expected a 64-bit integer, found string)"},
        {"an identifier used again by an asset that fails", {{11000, [&](std::string& one) {
                                                                  named(20)(one);
                                                                  badRating(one);
                                                              }}},
         R"(assets: identifier used twice: "A20")"},
        {"a syntax error after failing assets", {{100, badRating}, {11900, [](std::string& one) { one += "x"; }}},
         "dataCorrupted: "},
        {"a syntax error inside a late asset", {{100, badRating}, {9000, [](std::string& one) {
                                                    one.replace(one.find("\"rating\":"), 9, "\"rating\"");
                                                }}},
         "dataCorrupted: "},
    };
    for (const Case& c : cases) {
        Folder folder;
        folder.write(largeLibrary(largeCount, false, [&](int i, std::string& one) {
            if (auto it = c.changes.find(i); it != c.changes.end()) it->second(one);
        }));
        const std::string failure = folder.failure();
        if (c.expected == "dataCorrupted: ")
            EXPECT_TRUE(failure.starts_with(c.expected)) << c.name << ": " << failure;
        else
            EXPECT_EQ(failure, c.expected) << c.name;
    }
}

// library.json cut short by another program after it was opened: the reading fails with a
// message, where reading a mapping of it past its new end would kill the process.
TEST(LibraryFolderReading, ALibraryFileTruncatedWhileOpenIsAnErrorWithAMessage) {
    Folder folder;
    std::string text = R"({"assets": [)";
    for (int i = 0; i < 4000; ++i) text += (i ? "," : "") + std::string(R"({"id": "A)") + std::to_string(i) + R"("})";
    folder.write(text + "]}");
    auto root = FolderFile::openFolder(folder.path().string());
    ASSERT_TRUE(root);
    auto file = FolderFile::open(root->get(), "library.json");
    ASSERT_TRUE(file);
    std::filesystem::resize_file(folder.path() / "library.json", 10);
    try {
        const LibraryJson::Text read(*file);
        const std::string_view view = read.view();
        ADD_FAILURE() << "read whole, " << view.size() << " bytes, last " << int(view.back());
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "it changed while it was read");
    }
}

}  // namespace
}  // namespace platform::photos
