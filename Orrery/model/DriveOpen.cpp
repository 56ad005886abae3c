#include "Orrery/model/DriveOpen.h"

#include "Orrery/model/CatalogFailure.h"
#include "Orrery/model/ModelServices.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace orrery::hub {

// One open on a worker, as the main thread knows it.
struct DriveOpen::Out {
    Path folder;
    std::function<void(Opened)> then;
    MainScheduler::Handle silence;
    // Its work has been told what came of it, or that it did not answer.
    bool told = false;
};

DriveOpen::DriveOpen(const ModelServices& services, std::function<void()> returned)
    : workers_(services.lookWorkers()),
      scheduler_(services.scheduler),
      disks_(services.disks),
      calls_(services.calls),
      silentAfter_(services.silentAfter),
      returned_(std::move(returned)),
      self_(std::make_shared<DriveOpen*>(this)) {}

DriveOpen::~DriveOpen() {
    *self_ = nullptr;
    for (const auto& out : out_) out->silence.cancel();
}

bool DriveOpen::opening() const {
    return std::ranges::any_of(out_, [](const auto& out) { return !out->told; });
}

bool DriveOpen::silent(const Path& folder) const {
    return std::ranges::any_of(out_,
                               [&](const auto& out) { return out->told && out->folder.string() == folder.string(); });
}

void DriveOpen::open(const Path& folder, std::function<void(Opened)> then) {
    if (silent(folder)) return then(Opened{.silent = true});
    auto out = std::make_shared<Out>(Out{.folder = folder, .then = std::move(then)});
    out_.push_back(out);
    out->silence = scheduler_->after(silentAfter_, [self = self_, out] {
        if (DriveOpen* opens = *self) opens->fellSilent(out);
    });
    // The failure's text asks the system again why the folder cannot be reached: on the
    // worker too.
    workers_->start(
        [folder, disks = disks_, calls = calls_](std::stop_token) {
            Opened opened;
            try {
                opened.writer = disks->open(folder);
                if (!opened.writer) opened.failure = "the backup folder " + folder.string() + " could not be opened";
            } catch (...) {
                opened.failure = driveFailure(folder, std::current_exception(), *calls);
            }
            return opened;
        },
        [self = self_, out](Opened opened) {
            if (DriveOpen* opens = *self) opens->came(out, std::move(opened));
        });
}

void DriveOpen::fellSilent(const std::shared_ptr<Out>& out) {
    if (out->told) return;
    out->told = true;
    std::exchange(out->then, nullptr)(Opened{.silent = true});
}

void DriveOpen::came(const std::shared_ptr<Out>& out, Opened opened) {
    std::erase(out_, out);
    out->silence.cancel();
    if (!out->told) {
        out->told = true;
        return std::exchange(out->then, nullptr)(std::move(opened));
    }
    // Too late for its work, which was told the drive does not answer: the writer is let go
    // unused, and the drive is looked at again.
    if (returned_) returned_();
}

}  // namespace orrery::hub
