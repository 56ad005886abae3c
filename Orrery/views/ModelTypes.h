#pragma once
// The central model and its concerns as types of the Orrery.Views module: QML knows them
// by name (for tools and typed properties) but never makes one; the application makes the
// one model, and the model its concerns. This is their one registration: the model's own
// headers know nothing of QML.
#include "Orrery/model/BackupModel.h"
#include "Orrery/model/PhotosRun.h"
#include "Orrery/model/Notices.h"

#include <QtQml/qqmlregistration.h>

namespace orrery::views {

struct BackupModelType {
    Q_GADGET
    QML_FOREIGN(orrery::BackupModel)
    QML_NAMED_ELEMENT(BackupModel)
    QML_UNCREATABLE("the application makes the one model")
};

struct LibraryFactsType {
    Q_GADGET
    QML_FOREIGN(orrery::hub::LibraryFacts)
    QML_NAMED_ELEMENT(LibraryFacts)
    QML_UNCREATABLE("the model makes its concerns")
};

struct DestinationType {
    Q_GADGET
    QML_FOREIGN(orrery::hub::Destination)
    QML_NAMED_ELEMENT(Destination)
    QML_UNCREATABLE("the model makes its concerns")
};

struct PhotosRunType {
    Q_GADGET
    QML_FOREIGN(orrery::hub::PhotosRun)
    QML_NAMED_ELEMENT(PhotosRun)
    QML_UNCREATABLE("the model makes its concerns")
};

struct FilesRunType {
    Q_GADGET
    QML_FOREIGN(orrery::hub::FilesRun)
    QML_NAMED_ELEMENT(FilesRun)
    QML_UNCREATABLE("the model makes its concerns")
};

struct CheckingType {
    Q_GADGET
    QML_FOREIGN(orrery::hub::Checking)
    QML_NAMED_ELEMENT(Checking)
    QML_UNCREATABLE("the model makes its concerns")
};

struct SchedulingType {
    Q_GADGET
    QML_FOREIGN(orrery::hub::Scheduling)
    QML_NAMED_ELEMENT(Scheduling)
    QML_UNCREATABLE("the model makes its concerns")
};

struct StatusType {
    Q_GADGET
    QML_FOREIGN(orrery::hub::Status)
    QML_NAMED_ELEMENT(Status)
    QML_UNCREATABLE("the model makes its concerns")
};

struct NoticesType {
    Q_GADGET
    QML_FOREIGN(orrery::hub::Notices)
    QML_NAMED_ELEMENT(Notices)
    QML_UNCREATABLE("the model makes its concerns")
};

}  // namespace orrery::views
