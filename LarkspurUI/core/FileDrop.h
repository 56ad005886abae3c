#pragma once
// The model behind a file drop target: it takes one drop's items in drop order, keeps the
// file URLs among them, filters those through the caller's `accepts`, hands the accepted
// ones to `take` and remembers whether the drop was refused. It also carries `targeted`,
// which the drop target sets while a drag with files is over it.
// Main thread only; `changed` is called after `refused` or `targeted` changed.
#include "LarkspurKit/Url.h"

#include <functional>
#include <optional>
#include <vector>

namespace larkspur::ui {

class FileDrop {
public:
    using Accepts = std::function<bool(const Url&)>;
    using Take = std::function<void(const std::vector<Url>&)>;

    FileDrop(Accepts accepts, Take take);
    FileDrop(const FileDrop&) = delete;
    FileDrop& operator=(const FileDrop&) = delete;

    // True when the last delivered drop brought at least one file and none was accepted.
    bool refused() const { return refused_; }
    bool targeted() const { return targeted_; }
    void setTargeted(bool targeted);

    // One drop's items in drop order, each the file URL it gives or nothing when it gives
    // none; the items without one are skipped, then the rest are delivered.
    void load(const std::vector<std::optional<Url>>& items);
    // Keeps the URLs that `accepts` passes, in order; sets `refused` for this list (a
    // list that is empty or has an accepted URL clears it); calls `take` only with a
    // list that is not empty.
    void deliver(const std::vector<Url>& urls);

    std::function<void()> changed;

private:
    void set(bool& flag, bool value);

    Accepts accepts_;
    Take take_;
    bool refused_ = false;
    bool targeted_ = false;
};

}  // namespace larkspur::ui
