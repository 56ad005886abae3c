#include "Orrery/model/Controllers.h"

#include "Orrery/model/BackupModel.h"
#include "Orrery/model/FileUrl.h"
#include "Orrery/model/ModelValues.h"

#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <string>

namespace orrery::hub {

Destination::Destination(BackupModel& model) : QObject(&model), model_(model) {}
QVariant Destination::destination() const { return qml::toQml(model_.destination()); }
QString Destination::driveName() const { return QString::fromStdString(model_.driveName()); }
QVariant Destination::driveUse() const { return qml::toQml(model_.driveUse()); }
QVariant Destination::facts() const { return qml::toQml(model_.facts()); }
QVariant Destination::driveFree() const { return qml::toQml(model_.driveFree()); }
QVariant Destination::driveUnit() const { return QVariant::fromValue<qint64>(model_.driveUnit()); }
QVariant Destination::folderLine() const { return qml::toQml(model_.folderLine()); }
bool Destination::sameDisk() const { return model_.sameDisk(); }
QVariant Destination::backupBytes() const { return qml::toQml(model_.backupBytes()); }
QVariant Destination::lastBackup() const { return qml::toQml(model_.lastBackup()); }
QVariant Destination::otherDrive() const { return qml::toQml(model_.otherDrive()); }

void Destination::forgetOtherDrive(const QVariant& value) {
    if (!qml::isNone(value)) return model_.logRefusal("otherDrive", "a window may only forget the second drive");
    model_.forgetOtherDrive();
}

void Destination::refreshDrive() { model_.refreshDrive(); }
void Destination::chooseFolder() { model_.chooseFolder(); }
void Destination::addSecondDrive() { model_.addSecondDrive(); }
void Destination::switchToOtherDrive() { model_.switchToOtherDrive(); }

QString Destination::useFolder(const QString& path) {
    const auto why = take(path.toStdString());
    return why ? QString::fromStdString(*why) : QString();
}

std::optional<std::string> Destination::take(const std::filesystem::path& folder) {
    if (!folder.is_absolute()) return folder.string() + ": not an absolute path";
    return model_.useFolder(folder);
}

bool Destination::dropFolder(const QVariantList& urls) {
    std::vector<larkspur::Url> dropped;
    for (const QVariant& url : urls) {
        const QString text = url.canConvert<QUrl>() ? url.toUrl().toString(QUrl::FullyEncoded) : url.toString();
        if (auto parsed = larkspur::Url::parse(text.toStdString())) dropped.push_back(std::move(*parsed));
    }
    return model_.dropFolder(dropped);
}

void Destination::openBackupFolder() {
    if (const auto& folder = model_.destination()) model_.services().mac.open(FileUrl::of(*folder));
}

void Destination::openYearFolder(const QVariant& box) {
    const QVariantMap fields = box.toMap();
    YearBox wanted;
    if (const QVariant year = fields.value("year"); year.isValid()) wanted.year = year.toLongLong();
    wanted.earlier = fields.value("earlier").toBool();
    // The folded box is made by the strip, so it is never among the model's years; it opens
    // the backup folder itself, whichever years it folds.
    if (wanted.earlier) return model_.openYearFolder(wanted);
    const auto& years = model_.library()->years();
    const auto found = std::ranges::find_if(years, [&](const YearBox& each) { return each.key() == wanted.key(); });
    if (found == years.end()) return model_.logRefusal("openYearFolder", "no such year box: " + wanted.key());
    model_.openYearFolder(*found);
}

void Destination::exportPhotoDetails() { model_.exportPhotoDetails(); }

PhotosRun::PhotosRun(BackupModel& model) : QObject(&model), model_(model) {}
QVariant PhotosRun::progress() const { return qml::toQml(model_.progress()); }
QVariant PhotosRun::report() const { return qml::toQml(model_.report()); }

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
