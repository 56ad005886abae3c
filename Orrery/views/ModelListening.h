#pragma once
// What a view's value does before it follows another model: it stops listening to the one it
// followed, the model and each of its controllers alike.
#include "Orrery/model/BackupModel.h"

#include <QObject>

#include <initializer_list>

namespace orrery::views {

inline void stopListening(const BackupModel& model, const QObject& listener) {
    for (const QObject* source :
         std::initializer_list<const QObject*>{&model, model.library(), model.drive(), model.photos(), model.files(),
                                               model.checking(), model.scheduling(), model.notices()})
        QObject::disconnect(source, nullptr, &listener, nullptr);
}

}  // namespace orrery::views
