#include "Orrery/views/BackupSettingsValue.h"
#include "Orrery/views/QtText.h"

#include "Orrery/model/BackupModel.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/views/core/BackupSettingsRule.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsSettings.h"

#include <optional>

namespace orrery::views {

BackupSettingsValue::BackupSettingsValue(QObject* parent) : QObject(parent) {}

QObject* BackupSettingsValue::model() const { return model_; }

void BackupSettingsValue::setModel(QObject* model) {
    auto* given = qobject_cast<BackupModel*>(model);
    if (given == model_) return;
    model_ = given;
    read_.follow(given, readFrom, [this] { emit changed(); }, Told::atOnce);
    emit modelChanged();
    emit changed();
}

BackupSettingsValue::Read BackupSettingsValue::readFrom(const BackupModel& model) {
    return Read{.hasBackupRecord = model.rules().hasBackupRecord(),
                .layoutKind = model.rules().layoutKind(),
                .options = model.options(),
                .scheduleOn = model.scheduling()->schedule().isOn()};
}

QString BackupSettingsValue::foldersTitle() const {
    const Read* read = read_.get();
    return read ? text(BackupSettingsRule::folders(read->hasBackupRecord, read->layoutKind, read->options).title) : QString();
}

QString BackupSettingsValue::foldersDetail() const {
    const Read* read = read_.get();
    return read ? text(BackupSettingsRule::folders(read->hasBackupRecord, read->layoutKind, read->options).detail) : QString();
}

bool BackupSettingsValue::layoutChoosable() const { return read_.get() && !read_.get()->hasBackupRecord; }

QString BackupSettingsValue::layout() const {
    return read_.get() ? QString::fromUtf8(rawValue(read_.get()->options.layout)) : QString();
}

QStringList BackupSettingsValue::layouts() const {
    QStringList names;
    for (const LayoutKind kind : BackupSettingsRule::layouts) names.append(QString::fromUtf8(rawValue(kind)));
    return names;
}

bool BackupSettingsValue::includeHidden() const { return read_.get() && read_.get()->options.includeHidden; }
bool BackupSettingsValue::removedFolder() const { return read_.get() && read_.get()->options.removedFolder; }
bool BackupSettingsValue::scheduledDownloads() const { return read_.get() && read_.get()->options.scheduledDownloads; }
bool BackupSettingsValue::avoidLimitedNetwork() const { return read_.get() && read_.get()->options.avoidLimitedNetwork; }
bool BackupSettingsValue::showsCloud() const {
    return model_ && read_.get() && read_.get()->scheduleOn && model_->library()->traits().cloud;
}
bool BackupSettingsValue::showsHidden() const { return model_ && model_->library()->traits().hidden; }

QVariantMap BackupSettingsValue::texts() const {
    namespace key = Words::key;
    return {
        {QStringLiteral("folders"), text(key::settingsFolders())},
        {QStringLiteral("photosSection"), text(key::settingsPhotosSection())},
        {QStringLiteral("hidden"), text(key::settingsHidden())},
        {QStringLiteral("hiddenDetail"), text(key::settingsHiddenDetail())},
        {QStringLiteral("removed"), text(key::settingsRemoved())},
        {QStringLiteral("removedDetail"), text(key::settingsRemovedDetail())},
        {QStringLiteral("cloud"), text(key::settingsIcloud())},
        {QStringLiteral("scheduledDownloads"), text(key::settingsScheduledDownloads())},
        {QStringLiteral("scheduledDownloadsDetail"), text(key::settingsScheduledDownloadsDetail())},
        {QStringLiteral("avoidLimited"), text(key::settingsAvoidLimited())},
        {QStringLiteral("avoidLimitedDetail"), text(key::settingsAvoidLimitedDetail())},
    };
}

QString BackupSettingsValue::layoutName(const QString& layout) const {
    const std::optional<LayoutKind> kind = layoutKind(layout.toStdString());
    return kind ? text(Words::settingsLayout(*kind)) : layout;
}

void BackupSettingsValue::saveOption(const QString& field, bool on) {
    if (!model_) return;
    const auto member = BackupSettingsRule::option(field.toStdString());
    if (!member) return model_->logRefusal("an option", "no option is named " + field.toStdString());
    saveOption(*model_, *member, on);
}

void BackupSettingsValue::saveLayout(const QString& layout) {
    if (!model_) return;
    const std::optional<LayoutKind> kind = layoutKind(layout.toStdString());
    if (!kind) return model_->logRefusal("a layout", "no layout is named " + layout.toStdString());
    saveLayout(*model_, *kind);
}

void BackupSettingsValue::saveOption(BackupModel& model, bool BackupOptions::* field, bool on) {
    save(model, BackupSettingsRule::with(model.options(), field, on));
}

void BackupSettingsValue::saveLayout(BackupModel& model, LayoutKind layout) {
    save(model, BackupSettingsRule::with(model.options(), layout));
}

void BackupSettingsValue::save(BackupModel& model, const BackupOptions& options) {
    model.setOptions(options);
    storedRecord::write(model.context()->defaults(), "options", std::optional(options));
    // Hidden photos change what the library counts; the refresh runs on by itself.
    model.refresh();
}

}  // namespace orrery::views
