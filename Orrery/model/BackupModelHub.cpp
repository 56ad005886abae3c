#include "Orrery/model/BackupModel.h"

#include "LarkspurKit/Log.h"
#include "Orrery/model/ModelValues.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

// The model as the hub the windows bind to: its controllers, the values computed from its
// state and when they are announced, and what a window may change beside its controllers.

namespace orrery {


template <class T>
void BackupModel::addDerived(Derived which, std::function<T()> rule, DerivedValues::Fields reads,
                             void (BackupModel::*changed)()) {
    const std::size_t index = derived_.add<T>(std::move(rule), reads, [](const T& value) { return qml::toQml(value); },
                                              [this, changed] { (this->*changed)(); });
    Q_ASSERT(index == static_cast<std::size_t>(which));
}

void BackupModel::makeDerived() {
    addDerived<Foot>(Derived::foot, [this] { return foot(true); }, DerivedValues::allFields, &BackupModel::footChanged);
    addDerived<Foot>(Derived::shortFoot, [this] { return foot(false); }, DerivedValues::allFields, &BackupModel::shortFootChanged);
    addDerived<Screen>(Derived::screen, [this] { return screen(); }, DerivedValues::allFields, &BackupModel::screenChanged);
    addDerived<SteadScene>(Derived::scene, [this] { return scene(); }, DerivedValues::allFields, &BackupModel::sceneChanged);
    addDerived<Activity>(Derived::activity, [this] { return activity(); }, DerivedValues::allFields, &BackupModel::activityChanged);
    addDerived<bool>(Derived::canBackUp, [this] { return canBackUp(); }, DerivedValues::allFields, &BackupModel::canBackUpChanged);
    addDerived<bool>(Derived::canCheck, [this] { return canCheck(); }, DerivedValues::allFields, &BackupModel::canCheckChanged);
    addDerived<bool>(Derived::canExport, [this] { return canExport(); }, DerivedValues::allFields, &BackupModel::canExportChanged);
    addDerived<bool>(Derived::isSetUp, [this] { return isSetUp(); }, DerivedValues::allFields, &BackupModel::isSetUpChanged);
    addDerived<bool>(Derived::hasPhotosAccess, [this] { return hasPhotosAccess(); }, DerivedValues::allFields, &BackupModel::hasPhotosAccessChanged);
    addDerived<bool>(Derived::hasBackupRecord, [this] { return hasBackupRecord(); }, DerivedValues::allFields, &BackupModel::hasBackupRecordChanged);
    addDerived<LayoutKind>(Derived::layoutKind, [this] { return layoutKind(); }, DerivedValues::allFields, &BackupModel::layoutKindChanged);
    addDerived<bool>(Derived::otherDriveHere, [this] { return drive_->otherDriveHere(); }, F(Field::drive), &BackupModel::otherDriveHereChanged);
    addDerived<bool>(Derived::runHadProblems, [this] { return runHadProblems(); }, DerivedValues::allFields, &BackupModel::runHadProblemsChanged);
    addDerived<std::vector<std::string>>(Derived::photosCardLines, [this] { return photosCardLines(); }, DerivedValues::allFields, &BackupModel::photosCardLinesChanged);
    addDerived<std::vector<std::string>>(Derived::driveCardLines, [this] { return driveCardLines(); }, DerivedValues::allFields, &BackupModel::driveCardLinesChanged);
    addDerived<std::vector<std::string>>(Derived::lastBackupLines, [this] { return lastBackupLines(); }, DerivedValues::allFields, &BackupModel::lastBackupLinesChanged);
    addDerived<std::vector<std::string>>(Derived::nextBackupLine, [this] { return nextBackupLine(); }, DerivedValues::allFields, &BackupModel::nextBackupLineChanged);
    addDerived<std::vector<std::string>>(Derived::nextBackupShort, [this] { return nextBackupShort(); }, DerivedValues::allFields, &BackupModel::nextBackupShortChanged);
    addDerived<std::vector<std::string>>(Derived::filesCardLines, [this] { return filesCardLines(); }, DerivedValues::allFields, &BackupModel::filesCardLinesChanged);
    addDerived<std::set<std::string>>(Derived::cardWarnings, [this] { return cardWarnings(); }, DerivedValues::allFields, &BackupModel::cardWarningsChanged);
    addDerived<std::set<std::string>>(Derived::refusedFilesLine, [this] { return refusedFilesLine(); }, DerivedValues::allFields, &BackupModel::refusedFilesLineChanged);
    addDerived<std::optional<std::string>>(Derived::scheduleDriveName, [this] { return scheduleDriveName(); }, DerivedValues::allFields, &BackupModel::scheduleDriveNameChanged);
    addDerived<std::string>(Derived::nextCardTitle, [this] { return nextCardTitle(); }, DerivedValues::allFields, &BackupModel::nextCardTitleChanged);
    addDerived<std::vector<YearBox>>(Derived::shownYears, [this] { return shownYears(); }, DerivedValues::allFields, &BackupModel::shownYearsChanged);
    addDerived<std::vector<std::string>>(Derived::recentIds, [this] { return recentIds(); }, DerivedValues::allFields, &BackupModel::recentIdsChanged);
    addDerived<std::optional<std::optional<int64_t>>>(Derived::checkLookCount, [this] { return checkLookCount(); }, DerivedValues::allFields, &BackupModel::checkLookCountChanged);
    addDerived<std::vector<HistoryEntry>>(Derived::driveHistory, [this] { return driveHistory(); }, F(Field::history) | F(Field::drive) | F(Field::backupRef), &BackupModel::driveHistoryChanged);
}

void BackupModel::touch(Field which) {
    derived_.touch(F(which));
    if (announcing_) return;
    announcing_ = true;
    // Once per turn: every assignment of this turn is announced together, after them.
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcing_ = false;
            derived_.announce();
        },
        Qt::QueuedConnection);
}

int64_t BackupModel::derivedEvaluations(std::string_view name) const {
    const auto found = std::ranges::find(derivedNames, name);
    if (found == derivedNames.end()) return -1;
    return derived_.evaluations(static_cast<std::size_t>(found - derivedNames.begin()));
}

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
