#pragma once
// Weak holding: weakly(owner, fn) is a callable that calls fn(*owner, args...) while the
// QObject `owner` lives and does nothing once it is gone. Every continuation and callback
// the model hands to a watcher, a timer, the scheduler or a worker is made this way. Call
// it on the owner's thread.
#include <QPointer>

#include <functional>
#include <utility>

namespace orrery {

template <class Owner, class Fn>
auto weakly(Owner* owner, Fn fn) {
    return [guard = QPointer<Owner>(owner), fn = std::move(fn)](auto&&... args) mutable {
        if (Owner* alive = guard.data()) std::invoke(fn, *alive, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace orrery
