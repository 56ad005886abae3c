#pragma once
// The engine's photo source over a photo library (platform::photos::PhotoLibrary): the
// snapshot, the totals, the resource lists and the streaming read, plus the
// authorization and thumbnails the application asks for. It holds no state of its own
// beyond the library it reads: every call asks the library afresh, so one instance may
// serve any number of concurrent callers.
#include "OrreryCore/model/LibraryTraits.h"
#include "OrreryCore/model/PhotoSource.h"
#include "OrreryCore/model/PhotosAccess.h"
#include "platform/photos/PhotoLibrary.h"

#include <exception>
#include <memory>
#include <optional>
#include <string_view>

namespace orrery {

class LivePhotoSource : public PhotoSource {
public:
    using Access = PhotosAccess;

    explicit LivePhotoSource(std::shared_ptr<platform::photos::PhotoLibrary> library);

    // The library's authorization status number, mapped; unknown numbers read as notAsked.
    static Access accessFrom(int64_t status);
    // The current authorization; never asks the user.
    Access access() const;
    // The library's folder while the library cannot be read because that folder is not
    // there or cannot be listed; none otherwise.
    std::optional<std::string> unavailable() const;
    // Asks the user and waits for the answer.
    Access ask() const;
    // What the library can hold.
    LibraryTraits traits() const;

    LibrarySnapshot snapshot(std::stop_token stop) override;
    LibraryCounts counts(bool includeHidden, std::stop_token stop) override;
    std::map<std::string, std::vector<ResourceRow>> resources(const std::vector<std::string>& ids,
                                                              std::stop_token stop) override;
    void read(const ResourceRow& resource, const std::string& assetId, bool network,
              const std::function<void()>& fromNetwork, const Chunk& chunk, std::stop_token stop) override;

    // A square rendering of a visible asset, or nothing (no such asset, a hidden one, no
    // image delivered, or the stop requested).
    std::optional<platform::photos::Image> thumb(const std::string& id, int64_t pixels, std::stop_token stop = {}) const;

    // The engine's error for a library error: Cancelled, SourceError, or none for none.
    static std::exception_ptr failure(const std::optional<platform::photos::Error>& error);
    // One asset as the engine sees it; the cloud identifier is left empty.
    static AssetRow row(platform::photos::Asset asset);
    // The file name of a resource: its own, or "resource." and its type number.
    static std::string fileName(const platform::photos::Resource& resource);

    // Assets are read, and cloud identifiers looked up, this many at a time.
    static constexpr int64_t batchSize = 1000;

private:
    // The snapshot's cloud identifiers, asked `batchSize` rows at a time.
    void addCloudIdentifiers(LibrarySnapshot& snapshot, size_t batches, std::stop_token stop);
    // The read of a library that delivers on the caller's thread (readsHere).
    void readHere(const platform::photos::Resource& resource, const Chunk& chunk, std::stop_token stop);

    std::shared_ptr<platform::photos::PhotoLibrary> library_;
};

}  // namespace orrery
