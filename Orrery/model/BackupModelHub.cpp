#include "Orrery/model/BackupModel.h"

#include "LarkspurKit/Log.h"
#include "Orrery/model/ModelValues.h"

// The model as the hub the windows bind to: the rules of the values that read several
// concerns, given to its status, and what a window may change beside its concerns.

namespace orrery {

template <class T>
void BackupModel::addDerived(hub::Status::Value which, std::function<T()> rule, DerivedValues::Fields reads) {
    status_->add<T>(which, std::move(rule), reads, [](const T& value) { return qml::toQml(value); });
}

void BackupModel::makeDerived() {
    using Value = hub::Status::Value;
    addDerived<Foot>(Value::foot, [this] { return foot(true); }, DerivedValues::allFields);
    addDerived<Foot>(Value::shortFoot, [this] { return foot(false); }, DerivedValues::allFields);
    addDerived<Screen>(Value::screen, [this] { return screen(); }, DerivedValues::allFields);
    addDerived<SteadScene>(Value::scene, [this] { return scene(); }, DerivedValues::allFields);
    addDerived<Activity>(Value::activity, [this] { return activity(); }, DerivedValues::allFields);
    addDerived<bool>(Value::canBackUp, [this] { return canBackUp(); }, DerivedValues::allFields);
    addDerived<bool>(Value::canCheck, [this] { return canCheck(); }, DerivedValues::allFields);
    addDerived<bool>(Value::canExport, [this] { return canExport(); }, DerivedValues::allFields);
    addDerived<bool>(Value::isSetUp, [this] { return isSetUp(); }, DerivedValues::allFields);
    addDerived<bool>(Value::hasPhotosAccess, [this] { return hasPhotosAccess(); }, DerivedValues::allFields);
    addDerived<bool>(Value::hasBackupRecord, [this] { return hasBackupRecord(); }, DerivedValues::allFields);
    addDerived<LayoutKind>(Value::layoutKind, [this] { return layoutKind(); }, DerivedValues::allFields);
    addDerived<bool>(Value::otherDriveHere, [this] { return drive_->otherDriveHere(); }, F(Field::drive));
    addDerived<bool>(Value::runHadProblems, [this] { return runHadProblems(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::photosCardLines, [this] { return photosCardLines(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::driveCardLines, [this] { return driveCardLines(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::lastBackupLines, [this] { return lastBackupLines(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::nextBackupLine, [this] { return nextBackupLine(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::nextBackupShort, [this] { return nextBackupShort(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::filesCardLines, [this] { return filesCardLines(); }, DerivedValues::allFields);
    addDerived<std::set<std::string>>(Value::cardWarnings, [this] { return cardWarnings(); }, DerivedValues::allFields);
    addDerived<std::set<std::string>>(Value::refusedFilesLine, [this] { return refusedFilesLine(); }, DerivedValues::allFields);
    addDerived<std::optional<std::string>>(Value::scheduleDriveName, [this] { return scheduleDriveName(); }, DerivedValues::allFields);
    addDerived<std::string>(Value::nextCardTitle, [this] { return nextCardTitle(); }, DerivedValues::allFields);
    addDerived<std::vector<YearBox>>(Value::shownYears, [this] { return shownYears(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::recentIds, [this] { return recentIds(); }, DerivedValues::allFields);
    addDerived<std::optional<std::optional<int64_t>>>(Value::checkLookCount, [this] { return checkLookCount(); }, DerivedValues::allFields);
    addDerived<std::vector<HistoryEntry>>(Value::driveHistory, [this] { return driveHistory(); }, F(Field::history) | F(Field::drive) | F(Field::backupRef));
}

void BackupModel::touch(Field which) { status_->touch(F(which)); }

QVariant BackupModel::optionsValue() const { return qml::toQml(options_); }

void BackupModel::changeOptions(const QVariant& options) {
    auto parsed = qml::optionsFromQml(options);
    if (!parsed) return logRefusal("options", parsed.error().toStdString());
    setOptions(std::move(*parsed));
}

QVariant BackupModel::historyValue() const { return qml::toQml(history_); }

void BackupModel::setWindowUserSized(bool value) {
    publish(windowUserSized_, value, this, &BackupModel::windowUserSizedChanged, Field::windowUserSized);
}

void BackupModel::setRestingFor(double seconds) {
    publish(restingFor_, seconds, this, &BackupModel::restingForChanged, Field::restingFor);
}

void BackupModel::logRefusal(std::string_view what, std::string_view why) const {
    larkspur::Log(context_->bundleId(), "model").error(std::string(what) + " was refused: " + std::string(why));
}

QVariant BackupModel::writeDiagnostics() {
    const auto file = writeDiagnosticsFile();
    return file ? QVariant(QString::fromStdString(file->string())) : QVariant();
}

void BackupModel::rememberBackup(std::optional<BackupRef> ref) {
    backupRef_ = std::move(ref);
    saveBackupRef();
    touch(Field::backupRef);
}

}  // namespace orrery
