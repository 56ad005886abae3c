#pragma once
// The look a stage of a run takes, between two of its steps, at whether the run is to stop.
// The stages do not write the run's report: a stage that stops keeps the reason and gives
// it back with its outcome.
#include "OrreryCore/model/StopReason.h"

#include <functional>
#include <optional>
#include <utility>

namespace orrery {

class StopCheck {
public:
    // The stop reason asked for so far, read under the driver's lock. Empty: never stops.
    using Asked = std::function<std::optional<StopReason>()>;

    explicit StopCheck(Asked asked = {}) : asked_(std::move(asked)) {}

    // The reason asked for now, if any; remembers nothing.
    std::optional<StopReason> asked() const { return asked_ ? asked_() : std::nullopt; }

    // Whether a stop was asked; the reason is kept as `reason()`.
    bool stopped() {
        std::optional<StopReason> now = asked();
        if (!now) return false;
        reason_ = std::move(now);
        return true;
    }

    // The reason the last `stopped()` that said yes found.
    const std::optional<StopReason>& reason() const { return reason_; }

private:
    Asked asked_;
    std::optional<StopReason> reason_;
};

}  // namespace orrery
