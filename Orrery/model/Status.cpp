#include "Orrery/model/Status.h"

#include <QMetaObject>

#include <algorithm>

namespace orrery::hub {

const std::array<void (Status::*)(), 28> Status::changedOf{
    &Status::footChanged,
    &Status::shortFootChanged,
    &Status::screenChanged,
    &Status::sceneChanged,
    &Status::activityChanged,
    &Status::canBackUpChanged,
    &Status::canCheckChanged,
    &Status::canExportChanged,
    &Status::isSetUpChanged,
    &Status::hasPhotosAccessChanged,
    &Status::hasBackupRecordChanged,
    &Status::layoutKindChanged,
    &Status::otherDriveHereChanged,
    &Status::runHadProblemsChanged,
    &Status::photosCardLinesChanged,
    &Status::driveCardLinesChanged,
    &Status::lastBackupLinesChanged,
    &Status::nextBackupLineChanged,
    &Status::nextBackupShortChanged,
    &Status::filesCardLinesChanged,
    &Status::cardWarningsChanged,
    &Status::refusedFilesLineChanged,
    &Status::scheduleDriveNameChanged,
    &Status::nextCardTitleChanged,
    &Status::shownYearsChanged,
    &Status::recentIdsChanged,
    &Status::checkLookCountChanged,
    &Status::driveHistoryChanged,
};

void Status::touch(Fields fields) {
    values_.touch(fields);
    if (announcing_) return;
    announcing_ = true;
    // Once per turn: every assignment of this turn is announced together, after them.
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcing_ = false;
            values_.announce();
        },
        Qt::QueuedConnection);
}

int64_t Status::evaluations(std::string_view name) const {
    const auto found = std::ranges::find(names, name);
    if (found == names.end()) return -1;
    return values_.evaluations(static_cast<std::size_t>(found - names.begin()));
}

}  // namespace orrery::hub
