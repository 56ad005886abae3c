#pragma once
// What eject approval asks of something that holds a volume open: the key of its volume
// and a way to let go of it.
#include <string>

namespace orrery {

class Releasable {
public:
    virtual ~Releasable() = default;

    // What the volume was mounted from, every "/dev/" removed; empty when unknown.
    virtual const std::string& volumeKey() const = 0;
    // Lets go of the volume: nothing more reaches it through this holder. Safe to call
    // more than once and from any thread.
    virtual void letGo() = 0;
};

}  // namespace orrery
