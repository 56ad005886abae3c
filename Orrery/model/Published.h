#pragma once
// How a concern assigns one of its values: the value is stored, its change signal emitted
// whether or not it differs (so that a view bound to it always redraws), and the status is
// told that the concern's field was assigned, so that the values derived from it compute
// again. Main thread only.
#include <QObject>

#include <cstdint>
#include <type_traits>
#include <utility>

namespace orrery::hub {

class Status;

// The status a concern tells of its assignments, and the field (a bit of Status::Field)
// the concern is to it.
struct StatusField {
    Status* status = nullptr;
    uint64_t field = 0;

    void tell() const;
};

template <class Owner, class T>
void publish(Owner& owner, T& field, std::type_identity_t<T> value, void (Owner::*changed)(),
             const StatusField& assigned) {
    field = std::move(value);
    emit(owner.*changed)();
    assigned.tell();
}

}  // namespace orrery::hub
