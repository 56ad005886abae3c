#pragma once
// The SHA-256 of a resource as the photo library delivers it, for telling whether a file
// already on the drive (or recorded for another identifier) holds the same photo.
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/Bytes.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/PhotoSource.h"

#include <functional>
#include <mutex>
#include <stop_token>
#include <string>

namespace orrery {

// A running SHA-256 fed from whatever thread the source delivers a chunk on.
class Hasher {
public:
    void add(ByteView bytes);
    // 64 lower-case hex digits; the hash starts over afterwards.
    std::string finish();

private:
    std::mutex lock_;
    larkspur::Sha256 sha_;  // guarded by lock_
};

// Reads the resource of the asset once, with the network as allowed, and hashes it. A
// failed read throws what the source threw (SourceError, Cancelled, ...).
std::string resourceDigest(PhotoSource& source, const ResourceRow& resource, const std::string& assetId,
                           bool network, std::stop_token stop);

// The digest of a resource of an asset, as the run computes it; throws when it cannot.
using DigestOf = std::function<std::string(const ResourceRow& resource, const std::string& assetId)>;

}  // namespace orrery
