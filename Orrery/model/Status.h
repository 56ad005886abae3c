#pragma once
// The values the windows show that read several concerns: the status sentence, the screen
// and the scene, the cards' lines and warnings, the years and recent photos shown, what may
// start now, the current backup's history. Each is a typed property computed again by its
// rule (ModelRules.h) only after a field it reads was assigned, once per turn of the event
// loop, and announced only when it differs, so that a burst of progress reports is one
// announcement. A value is added in one place, one ORRERY_STATUS_VALUE line below, which
// names its property, its type and its rule. A window's own value derived from the model is
// kept here the same way. Main thread only.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "Orrery/model/DerivedValues.h"
#include "Orrery/model/ModelRecords.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/model/ModelValues.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace orrery::hub {

// The status sentence as a window reads it (Foot): no undefined member, an empty text is
// one the sentence does not have.
class FootLine {
    Q_GADGET
    Q_PROPERTY(QString line MEMBER line CONSTANT)
    // A photos run, a files run or a check is going on.
    Q_PROPERTY(bool busy MEMBER busy CONSTANT)
    // The fraction done, 0...1, holds only with `measured`; else the progress is indeterminate.
    Q_PROPERTY(bool measured MEMBER measured CONSTANT)
    Q_PROPERTY(double value MEMBER value CONSTANT)
    // The title of the pause/resume button; empty: no such button.
    Q_PROPERTY(QString pause MEMBER pause CONSTANT)
    // A second, smaller line; empty: none.
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    // Back Up Now is offered.
    Q_PROPERTY(bool enabled MEMBER enabled CONSTANT)
    // The accessibility label of the progress indicator; empty: none.
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    static FootLine of(const Foot& foot);

    QString line;
    bool busy = false;
    bool measured = false;
    double value = 0;
    QString pause;
    QString note;
    bool enabled = false;
    QString label;

    friend bool operator==(const FootLine&, const FootLine&) = default;
};

// One value of the status: the property `name` of type `Shown` as QML reads it, its change
// signal `nameChanged`, and its rule, the expression `rule` over the model's rules
// (`rules`), computed again after an assignment of one of the fields `reads`.
#define ORRERY_STATUS_VALUE(Shown, name, reads, rule)                                        \
    Q_PROPERTY(Shown name READ name NOTIFY name##Changed)                                   \
                                                                                            \
public:                                                                                     \
    Shown name() const { return values_.read(name##At_).value<Shown>(); }                   \
    Q_SIGNAL void name##Changed();                                                          \
                                                                                            \
private:                                                                                    \
    const std::size_t name##At_ = add(#name, &Status::name##Changed, reads,                 \
                                      [](const ModelRules& rules) { return rule; });

class Status : public QObject {
    Q_OBJECT

public:
    using Fields = DerivedValues::Fields;
    // The model's fields the values read, one bit each (a concern is one).
    enum class Field : unsigned {
        library, drive, photos, schedule, check, options, windowShows,
        files, notices, history, backupRef, windowUserSized, restingFor
    };
    static constexpr Fields bit(Field field) { return Fields{1} << static_cast<unsigned>(field); }
    static constexpr Fields allFields = DerivedValues::allFields;

private:
    // Made before the values below, which are added to it as they are made.
    mutable DerivedValues values_;
    // Given by the model once it has made the concerns the rules read.
    const ModelRules* rules_ = nullptr;
    // The values' property names and their places, for evaluations().
    std::vector<std::pair<std::string_view, std::size_t>> named_;

    // The status sentence of the main window, the menu and the notch's live texts.
    ORRERY_STATUS_VALUE(orrery::hub::FootLine, foot, allFields, rules.foot(true))
    // The same for the notch's end-moment caption: without the export failure.
    ORRERY_STATUS_VALUE(orrery::hub::FootLine, shortFoot, allFields, rules.foot(false))
    // What the main window shows: a map whose kind is "noAccess", "unusable", "noDrive" or "ready".
    ORRERY_STATUS_VALUE(QVariantMap, screen, allFields, rules.screen())
    // The hero band's scene.
    ORRERY_STATUS_VALUE(QVariantMap, scene, allFields, rules.scene())
    // "idle", "backup" or "check".
    ORRERY_STATUS_VALUE(QString, activity, allFields, rules.activity())
    ORRERY_STATUS_VALUE(bool, canBackUp, allFields, rules.canBackUp())
    ORRERY_STATUS_VALUE(bool, canCheck, allFields, rules.canCheck())
    ORRERY_STATUS_VALUE(bool, canExport, allFields, rules.canExport())
    ORRERY_STATUS_VALUE(bool, isSetUp, allFields, rules.isSetUp())
    ORRERY_STATUS_VALUE(bool, hasPhotosAccess, allFields, rules.hasPhotosAccess())
    ORRERY_STATUS_VALUE(bool, hasBackupRecord, allFields, rules.hasBackupRecord())
    // "yearThenAlbum", "byDate", ...
    ORRERY_STATUS_VALUE(QString, layoutKind, allFields, rules.layoutKind())
    // Looks at the file system: computed again only when a drive fact changed.
    ORRERY_STATUS_VALUE(bool, otherDriveHere, bit(Field::drive), rules.otherDriveHere())
    ORRERY_STATUS_VALUE(bool, runHadProblems, allFields, rules.runHadProblems())
    ORRERY_STATUS_VALUE(QStringList, photosCardLines, allFields, rules.photosCardLines())
    ORRERY_STATUS_VALUE(QStringList, driveCardLines, allFields, rules.driveCardLines())
    ORRERY_STATUS_VALUE(QStringList, lastBackupLines, allFields, rules.lastBackupLines())
    ORRERY_STATUS_VALUE(QStringList, nextBackupLine, allFields, rules.nextBackupLine())
    ORRERY_STATUS_VALUE(QStringList, nextBackupShort, allFields, rules.nextBackupShort())
    ORRERY_STATUS_VALUE(QStringList, filesCardLines, allFields, rules.filesCardLines())
    ORRERY_STATUS_VALUE(QStringList, cardWarnings, allFields, rules.cardWarnings())
    ORRERY_STATUS_VALUE(QStringList, refusedFilesLine, allFields, rules.refusedFilesLine())
    // A text, or undefined without a destination or with an unusable one.
    ORRERY_STATUS_VALUE(QVariant, scheduleDriveName, allFields, rules.scheduleDriveName())
    ORRERY_STATUS_VALUE(QString, nextCardTitle, allFields, rules.nextCardTitle())
    // The years' boxes, as maps.
    ORRERY_STATUS_VALUE(QVariantList, shownYears, allFields, rules.shownYears())
    ORRERY_STATUS_VALUE(QStringList, recentIds, allFields, rules.recentIds())
    // Undefined, or a map: kind "done" or "found" with its count.
    ORRERY_STATUS_VALUE(QVariant, checkLookCount, allFields, rules.checkLookCount())
    // The history of the current backup, newest first, as maps: only a history or backup
    // change computes it again.
    ORRERY_STATUS_VALUE(QVariantList, driveHistory, bit(Field::history) | bit(Field::drive) | bit(Field::backupRef),
                        rules.driveHistory())

public:
    explicit Status(QObject* parent) : QObject(parent) {}

    // From now on the values are computed by `rules`, which outlive this.
    void computeBy(const ModelRules& rules) { rules_ = &rules; }
    // The model's `fields` were assigned: the values that read them are computed again in
    // this turn's announcement.
    void touch(Fields fields);
    // What was assigned so far in this turn is announced now rather than with the turn's
    // announcement, so that what the turn assigns next replaces it on screen: a run's end
    // takes the place of its last progress, which every surface showed first.
    void announceNow() { values_.announce(); }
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

private:
    // Adds the value of that name, computed by `rule` from the rules and announced by `changed`; its place.
    template <class Rule>
    std::size_t add(std::string_view name, void (Status::*changed)(), Fields reads, Rule rule) {
        using T = std::invoke_result_t<Rule, const ModelRules&>;
        const std::size_t at = values_.add<T>(
            [this, rule] {
                Q_ASSERT(rules_);
                return rule(*rules_);
            },
            reads, [](const T& value) { return shown(value); }, [this, changed] { emit(this->*changed)(); });
        named_.emplace_back(name, at);
        return at;
    }

    // A value as its property holds it: a record, a list or a tagged variant as ModelValues.h
    // makes it, the sentence as its own type, texts as a list of texts.
    template <class T>
    static QVariant shown(const T& value) { return qml::toQml(value); }
    static QVariant shown(const Foot& foot) { return QVariant::fromValue(FootLine::of(foot)); }
    static QVariant shown(const std::vector<std::string>& texts);
    static QVariant shown(const std::set<std::string>& texts);

    bool announcing_ = false;  // this turn's announcement is queued
};

#undef ORRERY_STATUS_VALUE

}  // namespace orrery::hub
