#include "Orrery/model/BackupModel.h"
#include "Orrery/model/Published.h"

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
    addDerived<Foot>(Value::foot, [this] { return rules_.foot(true); }, DerivedValues::allFields);
    addDerived<Foot>(Value::shortFoot, [this] { return rules_.foot(false); }, DerivedValues::allFields);
    addDerived<Screen>(Value::screen, [this] { return rules_.screen(); }, DerivedValues::allFields);
    addDerived<SteadScene>(Value::scene, [this] { return rules_.scene(); }, DerivedValues::allFields);
    addDerived<Activity>(Value::activity, [this] { return rules_.activity(); }, DerivedValues::allFields);
    addDerived<bool>(Value::canBackUp, [this] { return rules_.canBackUp(); }, DerivedValues::allFields);
    addDerived<bool>(Value::canCheck, [this] { return rules_.canCheck(); }, DerivedValues::allFields);
    addDerived<bool>(Value::canExport, [this] { return rules_.canExport(); }, DerivedValues::allFields);
    addDerived<bool>(Value::isSetUp, [this] { return rules_.isSetUp(); }, DerivedValues::allFields);
    addDerived<bool>(Value::hasPhotosAccess, [this] { return rules_.hasPhotosAccess(); }, DerivedValues::allFields);
    addDerived<bool>(Value::hasBackupRecord, [this] { return rules_.hasBackupRecord(); }, DerivedValues::allFields);
    addDerived<LayoutKind>(Value::layoutKind, [this] { return rules_.layoutKind(); }, DerivedValues::allFields);
    addDerived<bool>(Value::otherDriveHere, [this] { return drive_->otherDriveHere(); }, F(Field::drive));
    addDerived<bool>(Value::runHadProblems, [this] { return rules_.runHadProblems(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::photosCardLines, [this] { return rules_.photosCardLines(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::driveCardLines, [this] { return rules_.driveCardLines(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::lastBackupLines, [this] { return rules_.lastBackupLines(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::nextBackupLine, [this] { return rules_.nextBackupLine(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::nextBackupShort, [this] { return rules_.nextBackupShort(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::filesCardLines, [this] { return rules_.filesCardLines(); }, DerivedValues::allFields);
    addDerived<std::set<std::string>>(Value::cardWarnings, [this] { return rules_.cardWarnings(); }, DerivedValues::allFields);
    addDerived<std::set<std::string>>(Value::refusedFilesLine, [this] { return rules_.refusedFilesLine(); }, DerivedValues::allFields);
    addDerived<std::optional<std::string>>(Value::scheduleDriveName, [this] { return rules_.scheduleDriveName(); }, DerivedValues::allFields);
    addDerived<std::string>(Value::nextCardTitle, [this] { return rules_.nextCardTitle(); }, DerivedValues::allFields);
    addDerived<std::vector<YearBox>>(Value::shownYears, [this] { return rules_.shownYears(); }, DerivedValues::allFields);
    addDerived<std::vector<std::string>>(Value::recentIds, [this] { return rules_.recentIds(); }, DerivedValues::allFields);
    addDerived<std::optional<std::optional<int64_t>>>(Value::checkLookCount, [this] { return rules_.checkLookCount(); }, DerivedValues::allFields);
    addDerived<std::vector<HistoryEntry>>(Value::driveHistory, [this] { return rules_.driveHistory(); }, F(Field::history) | F(Field::drive) | F(Field::backupRef));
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
    hub::publish(*this, windowUserSized_, value, &BackupModel::windowUserSizedChanged, [this] { touch(Field::windowUserSized); });
}

void BackupModel::setRestingFor(double seconds) {
    hub::publish(*this, restingFor_, seconds, &BackupModel::restingForChanged, [this] { touch(Field::restingFor); });
}

void BackupModel::logRefusal(std::string_view what, std::string_view why) const {
    hub::ModelLog(context_->bundleId()).refused(what, why);
}

QVariant BackupModel::writeDiagnostics() {
    const auto file = writeDiagnosticsFile();
    return file ? QVariant(QString::fromStdString(file->string())) : QVariant();
}

}  // namespace orrery
