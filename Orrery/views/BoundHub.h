#pragma once
// The hub a window's value is bound to through its QML `model` property: kept only when it
// is the hub (anything else binds none), and none once it is gone. The value reads the hub
// through its concerns.
#include <QObject>
#include <QPointer>

#include "Orrery/model/Concerns.h"

namespace orrery::views {

class BoundHub {
public:
    // Binds `model`, or none when it is no hub; false when the binding is as it was.
    bool bind(QObject* model) {
        if (hub::concernsOf(model) == nullptr) model = nullptr;
        if (model == object_) return false;
        object_ = model;
        return true;
    }

    QObject* object() const { return object_.data(); }
    // The bound hub's concerns; none while none is bound.
    const hub::Concerns* concerns() const { return hub::concernsOf(object_); }
    explicit operator bool() const { return !object_.isNull(); }

private:
    QPointer<QObject> object_;
};

}  // namespace orrery::views
