#pragma once
// The library a library.json describes, read from its text: the assets in the file's order,
// where each stands, their resources, the tree of folders and albums, and the library's
// own settings. Large lists are read in slices on several threads; the model and the
// failure are those of reading the file from its start.
#include "platform/photos/CollectionTree.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/ResourceTable.h"

#include <optional>
#include <string_view>
#include <vector>

namespace platform::photos {

struct LibraryModel {
    // The largest piece size a library may ask for.
    static constexpr int64_t maxPieceBytes = int64_t{1} << 24;

    std::vector<Asset> assets;
    AssetIndex assetIndex;   // of assets
    ResourceTable resources;  // of each asset, by its position
    std::vector<CollectionNode> collections;
    std::optional<int64_t> authorization;  // as AuthorizationStatus counts
    bool networkUp = true;
    int64_t pieceBytes = 65536;
};

// Reads the model from library.json's text, followed by readable bytes up to `capacity`.
// Throws larkspur::DecodingError saying what is wrong, a syntax error included.
LibraryModel readLibraryModel(std::string_view text, size_t capacity);

}  // namespace platform::photos
