#pragma once
// How a concern assigns one of its values: the value is stored, its change signal emitted
// whether or not it differs (so that a view bound to it always redraws), and the values
// derived from the concern are told to compute again. Main thread only.
#include <functional>
#include <type_traits>
#include <utility>

namespace orrery::hub {

template <class Owner, class T>
void publish(Owner& owner, T& field, std::type_identity_t<T> value, void (Owner::*changed)(),
             const std::function<void()>& assigned) {
    field = std::move(value);
    emit(owner.*changed)();
    assigned();
}

}  // namespace orrery::hub
