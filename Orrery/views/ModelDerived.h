#pragma once
// A value a view derives from the central model, kept with the model's own derived values:
// its rule reads whatever it needs of the model, with no list of what that is, and is
// computed again after any of the model's fields was assigned; `changed` is told only when
// the value differs, once per turn, or at once for a view that shows each change as it is
// made (a switch the user just flipped). Reading it computes it first when it is stale, so
// that a view never reads an old value.
#include "Orrery/model/BackupModel.h"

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

    // Follows `model` (none: no value) with `rule`, leaving the model followed before.
    void follow(BackupModel* model, std::function<T(const BackupModel&)> rule, std::function<void()> changed,
                Told told = Told::onceATurn) {
        drop();
        model_ = model;
        if (!model) return;
        index_ = model->status()->derive<T>([model, rule = std::move(rule)] { return rule(*model); },
                                            std::move(changed), told == Told::atOnce);
    }
    // The value; none without a model.
    const T* get() const { return model_ && index_ ? &model_->status()->template derivedValue<T>(*index_) : nullptr; }

private:
    void drop() {
        if (model_ && index_) model_->status()->underive(*index_);
        model_ = nullptr;
        index_.reset();
    }

    QPointer<BackupModel> model_;
    std::optional<std::size_t> index_;
};

}  // namespace orrery::views
