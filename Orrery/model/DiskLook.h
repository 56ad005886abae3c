#pragma once
// A look at one disk (the drive, the photo library's folder, the file sources' folders),
// made off the main thread. A disk can stall or crawl (a dying disk, a network or FUSE
// volume whose calls wait, a disk spinning up from sleep), and a call that waits on the
// main thread freezes the application: its bus name, its verbs, its end on SIGTERM. So the
// look's reads run on a worker, and what they found is applied on the main thread when it
// arrives; the main thread never waits for it.
//
// One look is out at a time: a look asked for while one is out supersedes it (the one out
// is let go, its answer dropped, and the newest starts when it returns), so a stalled disk
// holds one worker, not one a refresh. Until a disk's first answer it is being read, not
// absent; a look out for `silentAfter` makes the disk not answering (`silent` is told once,
// and the waiters run then, to be refused for it), until the look returns. Main thread only.
#include "Orrery/runtime/MainScheduler.h"
#include "Orrery/runtime/Workers.h"

#include <functional>
#include <memory>
#include <vector>

namespace orrery {
struct ModelServices;
}

namespace orrery::hub {

class DiskLook {
public:
    // The reads of a look, made on a worker; what they give is applied on the main thread.
    using Apply = std::move_only_function<void()>;
    using Job = std::move_only_function<Apply()>;

    struct Needs {
        std::shared_ptr<Workers> workers;
        std::shared_ptr<MainScheduler> scheduler;
        // How long a look may be out before the disk counts as not answering.
        double silentAfter = 30.0;
        // The disk fell silent, or answered again: what it shows changed.
        std::function<void()> changed;
    };

    explicit DiskLook(Needs needs);
    // A look on the model's services: their looks (else their workers), scheduler and
    // silentAfter.
    DiskLook(const ModelServices& services, std::function<void()> changed);
    ~DiskLook();
    DiskLook(const DiskLook&) = delete;
    DiskLook& operator=(const DiskLook&) = delete;

    // Looks at the disk with `job`: at once when no look is out, else once the one out has
    // returned, which it supersedes.
    void look(Job job);
    // Runs `then` once no look is out or waiting and the last has been applied, or once the
    // disk falls silent: at once when none is out.
    void whenLooked(std::function<void()> then);

    // A look is out or waiting.
    bool looking() const;
    // No look has answered yet.
    bool reading() const { return !answered_; }
    // A look has been out longer than silentAfter.
    bool silent() const { return silent_; }

private:
    struct Out;
    void start(Job job);
    void returned(const std::shared_ptr<Out>& out, Apply apply);
    void runWaiters();

    Needs needs_;
    std::shared_ptr<Out> out_;
    Job waiting_;
    bool answered_ = false;
    bool silent_ = false;
    std::vector<std::function<void()>> waiters_;
    MainScheduler::Handle silence_;
    // Lets a look that returns after this object went find it gone.
    std::shared_ptr<DiskLook*> self_;
};

// Work that decides on what its disks answer now (a run, a check): the first call asks for
// a look and is called again once it has been shown; that call goes ahead. A call made while
// the look is out is the one already waiting. Main thread only.
class LookFirst {
public:
    using Look = std::function<void(std::function<void()> then)>;

    // True when a look made for this call has been shown; else starts one with `look`
    // (unless one is out) and returns false, and `again` runs once it has been shown.
    bool ready(const Look& look, std::function<void()> again);
    // A look made for the work is out.
    bool waiting() const { return state_->waiting; }

private:
    struct State {
        bool waiting = false;
        bool looked = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace orrery::hub
