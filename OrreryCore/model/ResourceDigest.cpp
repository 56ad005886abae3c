/*
 * Hashes a resource chunk by chunk as the source delivers it, without collecting its bytes first.
 */
#include "OrreryCore/model/ResourceDigest.h"

namespace orrery {

void Hasher::add(ByteView bytes) {
    std::scoped_lock hold(lock_);
    sha_.update(bytes);
}

std::string Hasher::finish() {
    std::scoped_lock hold(lock_);
    return larkspur::Sha256::hex(sha_.finish());
}

std::string resourceDigest(PhotoSource& source, const ResourceRow& resource, const std::string& assetId,
                           bool network, std::stop_token stop) {
    Hasher hasher;
    // The callback holds hasher by reference, which relies on read blocking until delivery has
    // ended.
    source.read(resource, assetId, network, [] {}, [&](ByteView bytes) { hasher.add(bytes); }, std::move(stop));
    return hasher.finish();
}

}  // namespace orrery
