/*
 * Gives the settings' Backup tab its values from one followed snapshot of the model, and carries
 * the tab's choices back. Binding a model starts the following; the getters then read the latest
 * snapshot and fall back to an empty string or false while there is none, though the two card and
 * switch visibility getters also ask the library directly. In the other direction, a name from QML
 * is resolved to an option or a layout, merged into the model's current options and passed to a
 * single save. The setters emit nothing themselves: `changed` comes back through the snapshot.
 */
#include "Orrery/views/BackupSettingsValue.h"
#include "Orrery/views/QtText.h"

#include "LarkspurKit/AppContext.h"
#include "Orrery/model/LibraryFacts.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/model/Scheduling.h"
#include "Orrery/model/Operations.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/views/core/BackupSettingsRule.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsSettings.h"

#include <optional>

namespace orrery::views {

BackupSettingsValue::BackupSettingsValue(QObject* parent) : QObject(parent) {}

QObject* BackupSettingsValue::model() const { return model_.object(); }

void BackupSettingsValue::setModel(QObject* model) {
    // Setting the hub already bound, or a non-hub while none is bound, ends here: no signal goes
    // out and the following is not restarted.
    if (!model_.bind(model)) return;
    const hub::Concerns* concerns = model_.concerns();
    // The following moves to the new concerns, null after unbinding, before either signal is
    // emitted, because a handler may read the getters straight away.
    read_.follow(concerns, readFrom, [this] { emit changed(); }, Told::atOnce);
    emit modelChanged();
    emit changed();
}

BackupSettingsValue::Read BackupSettingsValue::readFrom(const hub::Concerns& concerns) {
    // Read compares by all its fields, so one of these four values differing makes a new snapshot.
    // The options are held whole, which lets the layout and the four switches share one field.
    return Read{.hasBackupRecord = concerns.rules.hasBackupRecord(),
                .layoutKind = concerns.rules.layoutKind(),
                .options = concerns.operations.options(),
                .scheduleOn = concerns.scheduling.schedule().isOn()};
}

QString BackupSettingsValue::foldersTitle() const {
    const Read* read = read_.get();
    // Title and detail ask the same rule with the same three inputs, so the row's two texts belong
    // to the same case. Keep the arguments here and in foldersDetail alike.
    return read ? text(BackupSettingsRule::folders(read->hasBackupRecord, read->layoutKind, read->options).title) : QString();
}

QString BackupSettingsValue::foldersDetail() const {
    const Read* read = read_.get();
    return read ? text(BackupSettingsRule::folders(read->hasBackupRecord, read->layoutKind, read->options).detail) : QString();
}

// False without a snapshot too, so the layout is not offered before it is known whether a record
// exists.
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
    // The model is tested first because concerns() is dereferenced at the end and is null once the
    // hub is gone. A schedule that is on with a library without a cloud still gives false.
    return model_ && read_.get() && read_.get()->scheduleOn && concerns()->library.traits().cloud;
}
bool BackupSettingsValue::showsHidden() const { return model_ && concerns()->library.traits().hidden; }

QVariantMap BackupSettingsValue::texts() const {
    namespace key = Words::key;
    // The map's keys are what QML looks the texts up by, so renaming one here means renaming it
    // there as well.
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
    // A name that matches no layout comes back unchanged instead of empty, so the caller still has
    // something to show.
    const std::optional<LayoutKind> kind = layoutKind(layout.toStdString());
    return kind ? text(Words::settingsLayout(*kind)) : layout;
}

void BackupSettingsValue::saveOption(const QString& field, bool on) {
    if (!model_) return;
    const auto member = BackupSettingsRule::option(field.toStdString());
    // The refusal is logged through the model, so with no model bound the call ends above without
    // even a log entry.
    if (!member) return concerns()->operations.logRefusal("an option", "no option is named " + field.toStdString());
    saveOption(*concerns(), *member, on);
}

void BackupSettingsValue::saveLayout(const QString& layout) {
    if (!model_) return;
    const std::optional<LayoutKind> kind = layoutKind(layout.toStdString());
    if (!kind) return concerns()->operations.logRefusal("a layout", "no layout is named " + layout.toStdString());
    saveLayout(*concerns(), *kind);
}

void BackupSettingsValue::saveOption(const hub::Concerns& concerns, bool BackupOptions::* field, bool on) {
    // Builds on the model's options as they are now, not on the snapshot, which may lag behind.
    // Switching on includeHidden and then removedFolder therefore keeps both.
    save(concerns, BackupSettingsRule::with(concerns.operations.options(), field, on));
}

void BackupSettingsValue::saveLayout(const hub::Concerns& concerns, LayoutKind layout) {
    save(concerns, BackupSettingsRule::with(concerns.operations.options(), layout));
}

void BackupSettingsValue::save(const hub::Concerns& concerns, const BackupOptions& options) {
    // The model takes the options before the refresh starts, so the refresh counts by the new
    // choice and not the old one.
    concerns.operations.setOptions(options);
    storedRecord::write(concerns.context.defaults(), "options", std::optional(options));
    // Hidden photos change what the library counts; the refresh runs on by itself.
    concerns.operations.refresh();
}

}  // namespace orrery::views
