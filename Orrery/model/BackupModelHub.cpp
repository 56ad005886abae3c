/*
 * Carries values between the model and the windows: options and history go out as QVariant, and
 * changes come in through setters that publish them to observers. Options that cannot be parsed go
 * to the log instead.
 */
#include "Orrery/model/BackupModel.h"
#include "Orrery/model/Published.h"

#include "LarkspurKit/Log.h"
#include "Orrery/model/ModelValues.h"

// The model as the hub the windows bind to: what a window may change beside its concerns.

namespace orrery {

void BackupModel::touch(Field which) { status_->touch(hub::Status::bit(which)); }

QVariant BackupModel::optionsValue() const { return qml::toQml(options_); }

void BackupModel::changeOptions(const QVariant& options) {
    auto parsed = qml::optionsFromQml(options);
    // Parsing finishes before anything is set, so refused options leave the current ones whole.
    if (!parsed) return logRefusal("options", parsed.error().toStdString());
    setOptions(std::move(*parsed));
}

QVariant BackupModel::historyValue() const { return qml::toQml(history_); }

void BackupModel::setWindowUserSized(bool value) {
    hub::publish(*this, windowUserSized_, value, &BackupModel::windowUserSizedChanged, told(Field::windowUserSized));
}

void BackupModel::setRestingFor(double seconds) {
    hub::publish(*this, restingFor_, seconds, &BackupModel::restingForChanged, told(Field::restingFor));
}

void BackupModel::logRefusal(std::string_view what, std::string_view why) const {
    hub::ModelLog(context_->bundleId()).refused(what, why);
}

QVariant BackupModel::writeDiagnostics() {
    const auto file = writeDiagnosticsFile();
    // An invalid QVariant tells the caller that no file came back.
    return file ? QVariant(QString::fromStdString(file->string())) : QVariant();
}

}  // namespace orrery
