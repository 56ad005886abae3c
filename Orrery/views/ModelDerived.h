#pragma once
// A value a view derives from the hub, kept with the hub's own derived values by its status:
// its rule reads whatever it needs of the concerns, with no list of what that is, and is
// computed again after any of the hub's fields was assigned; `changed` is told only when
// the value differs, once per turn, or at once for a view that shows each change as it is
// made (a switch the user just flipped). Reading it computes it first when it is stale, so
// that a view never reads an old value.
#include "Orrery/model/Concerns.h"
#include "Orrery/model/Status.h"

#include <QPointer>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

namespace orrery::views {

enum class Told { onceATurn, atOnce };

template <class T>
class ModelDerived {
public:
    ModelDerived() = default;
    ModelDerived(const ModelDerived&) = delete;
    ModelDerived& operator=(const ModelDerived&) = delete;
    ~ModelDerived() { drop(); }

    // Follows the hub whose status is `status` (none: no value) with `rule`, leaving the
    // hub followed before. The rule reads only what lives as long as that hub.
    void follow(hub::Status* status, std::function<T()> rule, std::function<void()> changed,
                Told told = Told::onceATurn) {
        drop();
        status_ = status;
        if (!status) return;
        index_ = status->derive<T>(std::move(rule), std::move(changed), told == Told::atOnce);
    }
    // Follows the hub the concerns belong to (none: no value) with `rule` over them.
    void follow(const hub::Concerns* concerns, std::function<T(const hub::Concerns&)> rule,
                std::function<void()> changed, Told told = Told::onceATurn) {
        if (!concerns) return drop();
        follow(&concerns->status, [concerns, rule = std::move(rule)] { return rule(*concerns); }, std::move(changed), told);
    }
    // The value; none without a hub.
    const T* get() const { return status_ && index_ ? &status_->template derivedValue<T>(*index_) : nullptr; }

private:
    void drop() {
        if (status_ && index_) status_->underive(*index_);
        status_ = nullptr;
        index_.reset();
    }

    QPointer<hub::Status> status_;
    std::optional<std::size_t> index_;
};

}  // namespace orrery::views
