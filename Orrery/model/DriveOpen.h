#pragma once
// The drive writer that work on the destination (a photos run, a check, a files run) reads
// and writes through, opened off the main thread. Opening reads the drive (its folder, its
// room, its file system's limits, the mount holding it), and a drive that stalls (a disk
// spinning down, a network share dropping) would hold the main thread there: its verbs, its
// bus name, its end on SIGTERM. So the open runs where the model looks at its disks, and
// what came of it is handed back on the main thread.
//
// An open out for silentAfter has not answered: the work is told so then, as it is of a look
// out that long, and the writer that comes later is let go. Until it has come back, every
// other open of that folder is told so at once, so that a stalled drive holds one worker.
// Main thread only.
#include "Orrery/runtime/MainScheduler.h"
#include "Orrery/runtime/Workers.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orrery {
class Disks;
class DriveWriter;
class SystemCalls;
struct ModelServices;
}  // namespace orrery

namespace orrery::hub {

class DriveOpen {
public:
    using Path = std::filesystem::path;

    // What an open came to: the writer; else why it did not open, naming the folder with the
    // system's text; else (`silent`) the drive has not answered for silentAfter.
    struct Opened {
        std::shared_ptr<DriveWriter> writer;
        std::optional<std::string> failure;
        bool silent = false;
    };

    // `returned` runs when an open that had not answered comes back at last.
    DriveOpen(const ModelServices& services, std::function<void()> returned);
    ~DriveOpen();
    DriveOpen(const DriveOpen&) = delete;
    DriveOpen& operator=(const DriveOpen&) = delete;

    // Opens a drive writer on `folder` on a worker; `then` runs once on the main thread with
    // what came of it, at once when an earlier open of the folder has not answered.
    void open(const Path& folder, std::function<void(Opened)> then);
    // An open is out whose work has not been told what came of it.
    bool opening() const;
    // An open of `folder` has not answered for silentAfter and has not come back.
    bool silent(const Path& folder) const;

private:
    struct Out;
    void fellSilent(const std::shared_ptr<Out>& out);
    void came(const std::shared_ptr<Out>& out, Opened opened);

    std::shared_ptr<Workers> workers_;
    std::shared_ptr<MainScheduler> scheduler_;
    std::shared_ptr<Disks> disks_;
    std::shared_ptr<SystemCalls> calls_;
    double silentAfter_;
    std::function<void()> returned_;
    // The opens on a worker, told or not.
    std::vector<std::shared_ptr<Out>> out_;
    // Lets an open that comes back after this object went find it gone.
    std::shared_ptr<DriveOpen*> self_;
};

}  // namespace orrery::hub
