#pragma once
// The values the windows show that read several concerns: the status sentence, the screen
// and the scene, the cards' lines and warnings, the years and recent photos shown, what may
// start now, the current backup's history. Each is a property computed again only after a
// value it reads was assigned, once per turn of the event loop, and announced only when it
// differs, so that a burst of progress reports is one announcement. The model gives each its
// rule and says which of its fields were assigned; a window's own value derived from the
// model is kept here the same way. Main thread only.
#include <QObject>
#include <QVariant>

#include "Orrery/model/DerivedValues.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

namespace orrery::hub {

class Status : public QObject {
    Q_OBJECT
    // The status sentence of the main window, the menu and the notch's live texts.
    Q_PROPERTY(QVariant foot READ foot NOTIFY footChanged)
    // The same for the notch's end-moment caption: without the export failure.
    Q_PROPERTY(QVariant shortFoot READ shortFoot NOTIFY shortFootChanged)
    // What the main window shows: a map whose kind is "noAccess", "unusable", "noDrive" or "ready".
    Q_PROPERTY(QVariant screen READ screen NOTIFY screenChanged)
    // The hero band's scene.
    Q_PROPERTY(QVariant scene READ scene NOTIFY sceneChanged)
    // "idle", "backup" or "check".
    Q_PROPERTY(QVariant activity READ activity NOTIFY activityChanged)
    Q_PROPERTY(QVariant canBackUp READ canBackUp NOTIFY canBackUpChanged)
    Q_PROPERTY(QVariant canCheck READ canCheck NOTIFY canCheckChanged)
    Q_PROPERTY(QVariant canExport READ canExport NOTIFY canExportChanged)
    Q_PROPERTY(QVariant isSetUp READ isSetUp NOTIFY isSetUpChanged)
    Q_PROPERTY(QVariant hasPhotosAccess READ hasPhotosAccess NOTIFY hasPhotosAccessChanged)
    Q_PROPERTY(QVariant hasBackupRecord READ hasBackupRecord NOTIFY hasBackupRecordChanged)
    Q_PROPERTY(QVariant layoutKind READ layoutKind NOTIFY layoutKindChanged)
    // Looks at the file system: computed again only when a drive fact changed.
    Q_PROPERTY(QVariant otherDriveHere READ otherDriveHere NOTIFY otherDriveHereChanged)
    Q_PROPERTY(QVariant runHadProblems READ runHadProblems NOTIFY runHadProblemsChanged)
    Q_PROPERTY(QVariant photosCardLines READ photosCardLines NOTIFY photosCardLinesChanged)
    Q_PROPERTY(QVariant driveCardLines READ driveCardLines NOTIFY driveCardLinesChanged)
    Q_PROPERTY(QVariant lastBackupLines READ lastBackupLines NOTIFY lastBackupLinesChanged)
    Q_PROPERTY(QVariant nextBackupLine READ nextBackupLine NOTIFY nextBackupLineChanged)
    Q_PROPERTY(QVariant nextBackupShort READ nextBackupShort NOTIFY nextBackupShortChanged)
    Q_PROPERTY(QVariant filesCardLines READ filesCardLines NOTIFY filesCardLinesChanged)
    Q_PROPERTY(QVariant cardWarnings READ cardWarnings NOTIFY cardWarningsChanged)
    Q_PROPERTY(QVariant refusedFilesLine READ refusedFilesLine NOTIFY refusedFilesLineChanged)
    // Undefined without a destination or with an unusable one.
    Q_PROPERTY(QVariant scheduleDriveName READ scheduleDriveName NOTIFY scheduleDriveNameChanged)
    Q_PROPERTY(QVariant nextCardTitle READ nextCardTitle NOTIFY nextCardTitleChanged)
    Q_PROPERTY(QVariant shownYears READ shownYears NOTIFY shownYearsChanged)
    Q_PROPERTY(QVariant recentIds READ recentIds NOTIFY recentIdsChanged)
    // Undefined, or a map: kind "done" or "found" with its count.
    Q_PROPERTY(QVariant checkLookCount READ checkLookCount NOTIFY checkLookCountChanged)
    // The history of the current backup, newest first: only a history or backup change
    // computes it again.
    Q_PROPERTY(QVariant driveHistory READ driveHistory NOTIFY driveHistoryChanged)

public:
    using Fields = DerivedValues::Fields;
    // The values, in the order the model adds their rules.
    enum class Value : std::size_t {
        foot, shortFoot, screen, scene, activity, canBackUp, canCheck, canExport, isSetUp, hasPhotosAccess,
        hasBackupRecord, layoutKind, otherDriveHere, runHadProblems, photosCardLines, driveCardLines,
        lastBackupLines, nextBackupLine, nextBackupShort, filesCardLines, cardWarnings, refusedFilesLine,
        scheduleDriveName, nextCardTitle, shownYears, recentIds, checkLookCount, driveHistory
    };
    // Their property names, in the order of Value.
    static constexpr std::array<std::string_view, 28> names{
        "foot", "shortFoot", "screen", "scene", "activity", "canBackUp", "canCheck", "canExport", "isSetUp",
        "hasPhotosAccess", "hasBackupRecord", "layoutKind", "otherDriveHere", "runHadProblems",
        "photosCardLines", "driveCardLines", "lastBackupLines", "nextBackupLine", "nextBackupShort",
        "filesCardLines", "cardWarnings", "refusedFilesLine", "scheduleDriveName", "nextCardTitle",
        "shownYears", "recentIds", "checkLookCount", "driveHistory"};

    explicit Status(QObject* parent) : QObject(parent) {}

    // The rule of `which`, added in the order of Value: it reads the model's `reads` fields,
    // and `show` makes its value one QML reads.
    template <class T>
    void add(Value which, std::function<T()> rule, Fields reads, std::function<QVariant(const T&)> show) {
        const auto changed = [this, which] { emit(this->*changedOf[std::size_t(which)])(); };
        [[maybe_unused]] const std::size_t index = values_.add<T>(std::move(rule), reads, std::move(show), changed);
        Q_ASSERT(index == std::size_t(which));
    }
    // The model's `fields` were assigned: the values that read them are computed again in
    // this turn's announcement.
    void touch(Fields fields);
    // What was assigned so far in this turn is announced now rather than with the turn's
    // announcement, so that what the turn assigns next replaces it on screen: a run's end
    // takes the place of its last progress, which every surface showed first.
    void announceNow() { values_.announce(); }
    // The value as QML reads it, up to date.
    QVariant read(Value which) const { return values_.read(std::size_t(which)); }
    // How many times the value of that name was computed (for tests and benchmarks); -1
    // for a name that is none of them.
    int64_t evaluations(std::string_view name) const;

    // A value a window derives from the model, kept as the model's own are: it reads
    // whatever it likes, is computed again after any field was assigned (when read, or in
    // that turn's announcement), and `changed` is called once in the turn when it differs;
    // `atOnce`, it is computed again at each assignment and told then when it differs. Its
    // index, for derivedValue and underive.
    template <class T>
    std::size_t derive(std::function<T()> rule, std::function<void()> changed, bool atOnce = false) {
        return values_.add<T>(std::move(rule), DerivedValues::allFields, [](const T&) { return QVariant(); },
                              std::move(changed), atOnce);
    }
    // The value a window derives at `index`, up to date.
    template <class T>
    const T& derivedValue(std::size_t index) const { return values_.value<T>(index); }
    // The window's value at `index` is computed no more.
    void underive(std::size_t index) { values_.remove(index); }

    QVariant foot() const { return read(Value::foot); }
    QVariant shortFoot() const { return read(Value::shortFoot); }
    QVariant screen() const { return read(Value::screen); }
    QVariant scene() const { return read(Value::scene); }
    QVariant activity() const { return read(Value::activity); }
    QVariant canBackUp() const { return read(Value::canBackUp); }
    QVariant canCheck() const { return read(Value::canCheck); }
    QVariant canExport() const { return read(Value::canExport); }
    QVariant isSetUp() const { return read(Value::isSetUp); }
    QVariant hasPhotosAccess() const { return read(Value::hasPhotosAccess); }
    QVariant hasBackupRecord() const { return read(Value::hasBackupRecord); }
    QVariant layoutKind() const { return read(Value::layoutKind); }
    QVariant otherDriveHere() const { return read(Value::otherDriveHere); }
    QVariant runHadProblems() const { return read(Value::runHadProblems); }
    QVariant photosCardLines() const { return read(Value::photosCardLines); }
    QVariant driveCardLines() const { return read(Value::driveCardLines); }
    QVariant lastBackupLines() const { return read(Value::lastBackupLines); }
    QVariant nextBackupLine() const { return read(Value::nextBackupLine); }
    QVariant nextBackupShort() const { return read(Value::nextBackupShort); }
    QVariant filesCardLines() const { return read(Value::filesCardLines); }
    QVariant cardWarnings() const { return read(Value::cardWarnings); }
    QVariant refusedFilesLine() const { return read(Value::refusedFilesLine); }
    QVariant scheduleDriveName() const { return read(Value::scheduleDriveName); }
    QVariant nextCardTitle() const { return read(Value::nextCardTitle); }
    QVariant shownYears() const { return read(Value::shownYears); }
    QVariant recentIds() const { return read(Value::recentIds); }
    QVariant checkLookCount() const { return read(Value::checkLookCount); }
    QVariant driveHistory() const { return read(Value::driveHistory); }

signals:
    void footChanged();
    void shortFootChanged();
    void screenChanged();
    void sceneChanged();
    void activityChanged();
    void canBackUpChanged();
    void canCheckChanged();
    void canExportChanged();
    void isSetUpChanged();
    void hasPhotosAccessChanged();
    void hasBackupRecordChanged();
    void layoutKindChanged();
    void otherDriveHereChanged();
    void runHadProblemsChanged();
    void photosCardLinesChanged();
    void driveCardLinesChanged();
    void lastBackupLinesChanged();
    void nextBackupLineChanged();
    void nextBackupShortChanged();
    void filesCardLinesChanged();
    void cardWarningsChanged();
    void refusedFilesLineChanged();
    void scheduleDriveNameChanged();
    void nextCardTitleChanged();
    void shownYearsChanged();
    void recentIdsChanged();
    void checkLookCountChanged();
    void driveHistoryChanged();

private:
    static const std::array<void (Status::*)(), 28> changedOf;

    mutable DerivedValues values_;
    bool announcing_ = false;  // this turn's announcement is queued
};

}  // namespace orrery::hub
