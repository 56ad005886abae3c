#pragma once
// Keeps the computer awake while a run lasts. Holding twice needs one release; a release
// with nothing held does nothing. Called on the main thread.
namespace orrery {

class RunAwake {
public:
    virtual ~RunAwake() = default;
    virtual void hold() = 0;
    virtual void release() = 0;
};

}  // namespace orrery
