#pragma once
// The engine's port to the photo library.
//
// Every operation is blocking and takes a std::stop_token: the caller runs it on a thread
// of its choosing and stops it by requesting a stop, which ends the operation with
// Cancelled. A failure of the library throws SourceError; the engine treats any other
// exception as SourceFailure::other with the exception's text.
#include "OrreryCore/Bytes.h"
#include "OrreryCore/model/Failures.h"
#include "OrreryCore/model/Library.h"

#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

namespace orrery {

class PhotoSource {
public:
    // Receives one chunk of a resource's bytes. It may throw: the read then ends at once
    // with exactly that exception (the source cancels its request and hands over no
    // further chunk).
    using Chunk = std::function<void(ByteView)>;

    virtual ~PhotoSource() = default;

    // Every asset (hidden ones and every burst member included) and every album.
    virtual LibrarySnapshot snapshot(std::stop_token stop) = 0;

    // The library's totals; hidden assets only when asked. By default the snapshot, counted.
    virtual LibraryCounts counts(bool includeHidden, std::stop_token stop) {
        return snapshot(stop).counts(includeHidden);
    }

    // The resources of each asset, in the library's order; identifiers the library no
    // longer knows are absent from the map.
    virtual std::map<std::string, std::vector<ResourceRow>> resources(const std::vector<std::string>& ids,
                                                                      std::stop_token stop) = 0;

    // Hands the bytes of the asset's current resource with the same type and file name to
    // `chunk`, in order, each once. Fails with gone when there is no such resource, with
    // notLocal when the bytes would need a download and `network` is false. Calls
    // `fromNetwork` at most once, when it learns that the bytes come over the network.
    virtual void read(const ResourceRow& resource, const std::string& assetId, bool network,
                      const std::function<void()>& fromNetwork, const Chunk& chunk, std::stop_token stop) = 0;
};

}  // namespace orrery
