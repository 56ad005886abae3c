/*
 * Forwards a window's reads and commands about the photos run to the central model. Nothing is
 * cached, so each read converts the model's value of that moment. No method here emits a change
 * signal, so bound views read again only when the signal is emitted where the model's value is
 * assigned.
 */
#include "Orrery/model/Controllers.h"

#include "Orrery/model/BackupModel.h"
#include "Orrery/model/FileUrl.h"
#include "Orrery/model/ModelValues.h"

#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <string>

namespace orrery::hub {

// The model is also the QObject parent, so this object is deleted with it at the latest and the
// reference stays valid.
PhotosRun::PhotosRun(BackupModel& model) : QObject(&model), model_(model) {}
QVariant PhotosRun::progress() const { return qml::toQml(model_.progress()); }
QVariant PhotosRun::report() const { return qml::toQml(model_.report()); }

// Runs when a window writes the `report` property. Any value other than none is logged as refused
// and leaves the report as it was.
void PhotosRun::clearReport(const QVariant& value) {
    if (!qml::isNone(value)) return model_.logRefusal("report", "a window may only clear the report");
    model_.clearReport();
}

bool PhotosRun::paused() const { return model_.paused(); }
QString PhotosRun::origin() const { return qml::toQml(model_.origin()).toString(); }
qint64 PhotosRun::shownPercent() const { return model_.shownPercent(); }
QVariant PhotosRun::preview() const { return qml::toQml(model_.preview()); }
QVariant PhotosRun::lastPlan() const { return qml::toQml(model_.lastPlan()); }
QVariant PhotosRun::timeLeft() const { return qml::toQml(model_.timeLeft()); }
QVariant PhotosRun::runRecent() const { return qml::toQml(model_.runRecent()); }
bool PhotosRun::exportFailed() const { return model_.exportFailed(); }

void PhotosRun::backUpNow() { model_.backUpNow(); }
void PhotosRun::backUpMovingHeldBack() { model_.backUpMovingHeldBack(); }
void PhotosRun::backUpApprovingMissing() { model_.backUpApprovingMissing(); }
void PhotosRun::togglePause() { model_.togglePause(); }

}  // namespace orrery::hub
