/*
 * Turns the model's values into QVariants that QML can read, and turns the schedule, the options
 * and dates written by QML back into C++ values. On the way out a record becomes a map keyed by
 * field name, its nested values converted by further toQml() calls, and a variant goes through
 * tagged(), which adds the name of its case. On the way in a Fields object reads one map and
 * remembers what was wrong with it, and checked() hands over either the finished record or that
 * complaint. The keys are plain strings that QML code looks up by name, so the compiler does not
 * notice when one is renamed on one side only.
 */
#include "Orrery/model/ModelValues.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

namespace orrery::qml {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), qsizetype(value.size())); }

// Optional fields: a key only when the value is present.
template <class T>
void putOptional(QVariantMap& map, const QString& key, const std::optional<T>& value) {
    // In QML a missing key reads as undefined, which keeps "not known" apart from zero: a
    // `lastAdded` of 0 still gets its key, an absent one does not.
    if (value) map.insert(key, toQml(*value));
}

template <class Range>
QVariantList listOf(const Range& items) {
    // The items keep the range's own order, so a std::set arrives in QML sorted and a vector as it
    // was filled.
    QVariantList list;
    list.reserve(qsizetype(items.size()));
    for (const auto& item : items) list.append(toQml(item));
    return list;
}

// The payload fields of the variants' alternatives that carry any; an empty alternative
// has none.
QVariantMap fields(const DriveUse::Reason::Format& format) { return {{"name", text(format.name)}}; }
QVariantMap fields(const DriveUse::Reason::FileSource& source) { return {{"name", text(source.name)}}; }
// The reason is a variant itself, so the result nests: the outer map has the `kind` of the drive's
// use, and its `reason` is a second map with a `kind` of its own.
QVariantMap fields(const DriveUse::Unusable& unusable) { return {{"reason", toQml(unusable.reason)}}; }
QVariantMap fields(const StopReason::NotEnoughRoom& room) {
    return {{"need", toQml(room.need)}, {"free", toQml(room.free)}};
}
QVariantMap fields(const StopReason::Failed& failed) { return {{"text", text(failed.text)}}; }
QVariantMap fields(const BackupRunTypes::Skip::Reason::Failed& failed) { return {{"text", text(failed.text)}}; }
QVariantMap fields(const RoomLine::Times& times) { return {{"count", toQml(times.count)}}; }
QVariantMap fields(const RoomLine::RestNeeds& needs) { return {{"bytes", toQml(needs.bytes)}}; }
QVariantMap fields(const SteadScene::Step::PlugIn& step) { return {{"drive", text(step.drive)}}; }
QVariantMap fields(const SteadScene::Step::BacksUpTo& step) { return {{"drive", text(step.drive)}}; }
QVariantMap fields(const SteadScene::Step::NeedsLook& step) { return {{"count", toQml(step.count)}}; }
QVariantMap fields(const SteadScene::Step::Ready& step) {
    return {{"photos", toQml(step.photos)}, {"videos", toQml(step.videos)}};
}
QVariantMap fields(const SteadScene::Step::Copying& step) {
    return {{"done", toQml(step.done)}, {"total", toQml(step.total)}, {"drive", text(step.drive)}};
}
QVariantMap fields(const SteadScene::Step::Done& step) {
    return {{"total", toQml(step.total)}, {"drive", text(step.drive)}};
}
QVariantMap fields(const Screen::NoAccess& screen) { return {{"access", toQml(screen.access)}}; }
QVariantMap fields(const Screen::Unusable& screen) {
    return {{"driveName", text(screen.driveName)}, {"reason", toQml(screen.reason)}};
}
QVariantMap fields(const Check::Running& running) {
    return {{"done", toQml(running.done)}, {"total", toQml(running.total)}};
}
QVariantMap fields(const Check::Done& done) {
    return {{"report", toQml(done.report)}, {"copyable", toQml(done.copyable)}, {"queued", done.queued}};
}

// The alternative's fields with its name under `kind`.
template <class... Cases>
QVariant tagged(std::string_view kind, const std::variant<Cases...>& value) {
    // Both branches have to return a QVariantMap, since std::visit wants one result type from
    // every alternative. The `if constexpr` keeps fields() from being looked up for an empty
    // alternative, so only those with members need an overload; a new one with members and no
    // fitting overload does not compile.
    QVariantMap map = std::visit(
        [](const auto& alternative) {
            if constexpr (std::is_empty_v<std::decay_t<decltype(alternative)>>) return QVariantMap();
            else return fields(alternative);
        },
        value);
    // Inserted last, it would replace a payload field of the same name, so no alternative may have
    // a field called `kind`.
    map.insert("kind", text(kind));
    return map;
}

// The names of the model's own variants, in their alternatives' order.
constexpr std::array<std::string_view, 4> screenCases{"noAccess", "unusable", "noDrive", "ready"};
// Catches an alternative added or removed without its name, but not two that changed places. The
// names are picked by the variant's index, so a Screen holding NoDrive, index 2, is called
// "noDrive" only as long as both orders agree.
static_assert(screenCases.size() == std::variant_size_v<decltype(Screen::value)>);
constexpr std::array<std::string_view, 2> checkCases{"running", "done"};
static_assert(checkCases.size() == std::variant_size_v<decltype(Check::value)>);

}  // namespace

QVariant toQml(bool value) { return value; }
// The cast picks one QVariant constructor even where int64_t is a plain long, for which the choice
// would be ambiguous. JavaScript numbers are doubles, so a count above 2^53 would lose its last
// digits in QML.
QVariant toQml(int64_t value) { return qint64(value); }
QVariant toQml(double value) { return value; }
QVariant toQml(const std::string& value) { return text(value); }

QVariant toQml(larkspur::Date date) {
    // Rounded, not cut off, because a moment stored as fractional seconds may come out a hair
    // below its whole millisecond: 1234.6 becomes 1235, where the cast below alone would give
    // 1234.
    const double millis = std::round(date.unixSeconds() * 1000);
    // QDateTime reaches far beyond these bounds; a date outside them is no real moment.
    constexpr double largest = 8.64e15;  // ±100,000,000 days, as in JavaScript
    // This has to come before the cast, as converting a double that is not finite or does not fit
    // into a qint64 is undefined. Such a date becomes an invalid QDateTime, still of the date
    // type.
    if (!std::isfinite(millis) || std::abs(millis) > largest) return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(millis), Qt::UTC);
}

// No folder gives an invalid QVariant, which QML sees as undefined, and not an empty text.
QVariant toQml(const std::optional<std::filesystem::path>& folder) {
    return folder ? QVariant(text(folder->string())) : QVariant();
}

QVariant toQml(const std::vector<std::string>& texts) { return listOf(texts); }
QVariant toQml(const std::set<std::string>& texts) { return listOf(texts); }

QVariant toQml(LivePhotoSource::Access access) { return text(caseName(access)); }
QVariant toQml(LayoutKind layout) { return text(rawValue(layout)); }
QVariant toQml(Schedule::Repeat repeats) { return text(rawValue(repeats)); }
QVariant toQml(NotchPlan::Origin origin) { return text(NotchPlan::caseName(origin)); }

// The switches over enums have no default, so that a compiler can warn when a new case lacks its
// name. The return after the switch only serves a value outside the enum and gives an invalid
// QVariant.
QVariant toQml(RunProgress::Phase phase) {
    switch (phase) {
        case RunProgress::Phase::looking: return QStringLiteral("looking");
        case RunProgress::Phase::copying: return QStringLiteral("copying");
        case RunProgress::Phase::finishing: return QStringLiteral("finishing");
    }
    return {};
}

QVariant toQml(RunPolicy::Wait wait) {
    switch (wait) {
        case RunPolicy::Wait::off: return QStringLiteral("off");
        case RunPolicy::Wait::notYet: return QStringLiteral("notYet");
        case RunPolicy::Wait::battery: return QStringLiteral("battery");
        case RunPolicy::Wait::lowPower: return QStringLiteral("lowPower");
    }
    return {};
}

QVariant toQml(SteadScene::Lamp lamp) {
    switch (lamp) {
        case SteadScene::Lamp::off: return QStringLiteral("off");
        case SteadScene::Lamp::on: return QStringLiteral("on");
        case SteadScene::Lamp::done: return QStringLiteral("done");
        case SteadScene::Lamp::problem: return QStringLiteral("problem");
    }
    return {};
}

QVariant toQml(Activity activity) {
    switch (activity) {
        case Activity::idle: return QStringLiteral("idle");
        case Activity::backup: return QStringLiteral("backup");
        case Activity::check: return QStringLiteral("check");
    }
    return {};
}

QVariant toQml(const DriveUse& use) { return tagged(use.caseName(), use.value); }
QVariant toQml(const DriveUse::Reason& reason) { return tagged(reason.caseName(), reason.value); }
QVariant toQml(const StopReason& stop) { return tagged(stop.caseName(), stop.value); }
QVariant toQml(const BackupRunTypes::Skip::Reason& reason) { return tagged(reason.caseName(), reason.value); }
QVariant toQml(const RoomLine& room) { return tagged(room.caseName(), room.value); }
QVariant toQml(const SteadScene::Step& step) { return tagged(step.caseName(), step.value); }
QVariant toQml(const Screen& screen) { return tagged(screenCases[screen.value.index()], screen.value); }
QVariant toQml(const Check& check) { return tagged(checkCases[check.value.index()], check.value); }

// Two optionals make three answers. An empty outer one gives an invalid QVariant; an outer one
// holding an empty inner one gives a map of kind "done"; and a count inside, say 3, gives kind
// "found" with `count` 3.
QVariant toQml(const std::optional<std::optional<int64_t>>& mark) {
    if (!mark) return {};
    if (!*mark) return QVariantMap{{"kind", QStringLiteral("done")}};
    return QVariantMap{{"kind", QStringLiteral("found")}, {"count", toQml(**mark)}};
}

QVariant toQml(const LibraryCounts& counts) {
    return QVariantMap{
        {"photos", toQml(counts.photos)}, {"videos", toQml(counts.videos)}, {"albums", toQml(counts.albums)}};
}

QVariant toQml(const BackupInfo& info) {
    QVariantMap map{{"id", text(info.id)}, {"layout", toQml(info.layout)}, {"version", toQml(info.version)}};
    putOptional(map, "months", info.months);
    return map;
}

QVariant toQml(const JobCarry& carry) {
    return QVariantMap{{"files", toQml(carry.files)},
                       {"bytes", toQml(carry.bytes)},
                       {"total", toQml(carry.total)},
                       {"totalBytes", toQml(carry.totalBytes)},
                       {"downloaded", toQml(carry.downloaded)}};
}

QVariant toQml(const Facts& facts) {
    QVariantMap map;
    putOptional(map, "info", facts.info);
    // putOptional() does not fit here: the path overload takes the optional itself. The test keeps
    // the key out of the map when there is no catalog, where inserting regardless would leave a
    // key with an invalid value.
    if (facts.catalog) map.insert("catalog", toQml(facts.catalog));
    putOptional(map, "layout", facts.layout);
    putOptional(map, "carry", facts.carry);
    return map;
}

QVariant toQml(const RunPreview& preview) {
    return QVariantMap{{"items", toQml(preview.items)},
                       {"bytes", toQml(preview.bytes)},
                       {"albumCopies", toQml(preview.albumCopies)},
                       {"files", toQml(preview.files)}};
}

QVariant toQml(const RunProgress& progress) {
    // A QVariantMap has text keys only, so the year 2019 is stored as "2019", and QML has to look
    // it up by that text.
    QVariantMap landed;
    for (const auto& [year, count] : progress.landedByYear) landed.insert(QString::number(year), toQml(count));
    QVariantMap map{{"sequence", toQml(progress.sequence)},
                    {"phase", toQml(progress.phase)},
                    {"filesDone", toQml(progress.filesDone)},
                    {"filesTotal", toQml(progress.filesTotal)},
                    {"bytesDone", toQml(progress.bytesDone)},
                    {"bytesTotal", toQml(progress.bytesTotal)},
                    {"sizesKnown", progress.sizesKnown},
                    {"downloading", toQml(progress.downloading)},
                    {"carried", toQml(progress.carried)},
                    {"downloaded", toQml(progress.downloaded)},
                    {"waitingForNetwork", progress.waitingForNetwork},
                    {"startupDiskLow", progress.startupDiskLow},
                    {"held", progress.held},
                    {"landedByYear", landed},
                    {"recent", toQml(progress.recent)}};
    putOptional(map, "current", progress.current);
    return map;
}

QVariant toQml(const BackupRunTypes::Skip& skip) {
    return QVariantMap{{"asset", text(skip.asset)}, {"reason", toQml(skip.reason)}, {"name", text(skip.name)}};
}

QVariant toQml(const RunReport& report) {
    QVariantMap map{{"carried", toQml(report.carried)},
                    {"downloaded", toQml(report.downloaded)},
                    {"planned", toQml(report.planned)},
                    {"copied", toQml(report.copied)},
                    {"updated", toQml(report.updated)},
                    {"alreadyThere", toQml(report.alreadyThere)},
                    {"heldBack", toQml(report.heldBack)},
                    {"putBack", toQml(report.putBack)},
                    {"missingHeld", toQml(report.missingHeld)},
                    {"startedFresh", report.startedFresh},
                    {"conflicts", toQml(report.conflicts)},
                    {"moved", toQml(report.moved)},
                    {"setAside", toQml(report.setAside)},
                    {"removed", toQml(report.removed)},
                    {"adopted", toQml(report.adopted)},
                    {"missing", toQml(report.missing)},
                    {"leftoverParts", toQml(report.leftoverParts)},
                    {"foundOnDrive", toQml(report.foundOnDrive)},
                    {"keptDetails", toQml(report.keptDetails)},
                    {"keptFolders", toQml(report.keptFolders)},
                    {"waitingForICloud", toQml(report.waitingForICloud)},
                    {"skipped", listOf(report.skipped)},
                    {"startupDiskLow", report.startupDiskLow}};
    // The key itself is the sign of a stopped run: QML can test for `stop` before it reads the
    // `kind` inside.
    putOptional(map, "stop", report.stop);
    return map;
}

QVariant toQml(const LastBackup& last) {
    return QVariantMap{{"date", toQml(last.date)}, {"added", toQml(last.added)}};
}

QVariant toQml(const LastCheck& last) {
    return QVariantMap{{"date", toQml(last.date)},
                       {"ok", toQml(last.ok)},
                       {"look", toQml(last.look)},
                       {"backupId", text(last.backupId)}};
}

QVariant toQml(const YearBox& box) {
    QVariantMap map{{"items", toQml(box.items)},
                    {"done", toQml(box.done)},
                    {"copying", toQml(box.copying)},
                    {"earlier", box.earlier}};
    // A box without a year gets no `year` key, so QML has to test for it before using it as a
    // number.
    putOptional(map, "year", box.year);
    return map;
}

QVariant toQml(const std::vector<YearBox>& boxes) { return listOf(boxes); }

// These six keys are exactly the ones scheduleFromQml() demands, so QML can change a value in this
// map and hand the whole map back. A field added here has to be added there as well, or the
// returned map is refused for an unknown key.
QVariant toQml(const Schedule& schedule) {
    return QVariantMap{{"onConnect", schedule.onConnect},
                       {"nightly", schedule.nightly},
                       {"hour", toQml(schedule.hour)},
                       {"repeats", toQml(schedule.repeats)},
                       {"weekday", toQml(schedule.weekday)},
                       {"day", toQml(schedule.day)}};
}

QVariant toQml(const BackupCheck::Changed& changed) {
    return QVariantMap{{"path", text(changed.path)}, {"sha256", text(changed.sha256)}};
}

QVariant toQml(const BackupCheck::Report& report) {
    return QVariantMap{{"ok", toQml(report.ok)},
                       {"missing", toQml(report.missing)},
                       {"changed", listOf(report.changed)},
                       {"unknown", toQml(report.unknown)},
                       {"stopped", report.stopped}};
}

// The keys match those optionsFromQml() reads, under the same rule as the schedule's: both change
// together.
QVariant toQml(const BackupOptions& options) {
    return QVariantMap{{"layout", toQml(options.layout)},
                       {"includeHidden", options.includeHidden},
                       {"removedFolder", options.removedFolder},
                       {"scheduledDownloads", options.scheduledDownloads},
                       {"avoidLimitedNetwork", options.avoidLimitedNetwork}};
}

// The three optional fields are tested one by one, so a slot may arrive with any mix of them; only
// `path` is certain to be there.
QVariant toQml(const DriveSlot& slot) {
    QVariantMap map{{"path", text(slot.path)}};
    putOptional(map, "backupId", slot.backupId);
    putOptional(map, "lastDate", slot.lastDate);
    putOptional(map, "lastAdded", slot.lastAdded);
    return map;
}

QVariant toQml(const FilesReport& report) {
    QVariantMap map{{"copied", toQml(report.copied)},
                    {"alreadyThere", toQml(report.alreadyThere)},
                    {"gone", toQml(report.gone)},
                    {"downloaded", toQml(report.downloaded)},
                    {"evicted", toQml(report.evicted)},
                    {"waiting", toQml(report.waiting)},
                    {"skipped", toQml(report.skipped)}};
    putOptional(map, "stop", report.stop);
    return map;
}

QVariant toQml(const HistoryEntry::Skipped& skipped) {
    return QVariantMap{{"name", text(skipped.name)}, {"reason", toQml(skipped.reason)}};
}

// The list of skipped files and `skippedCount` are separate fields of the entry, and both are
// passed on as they are; nothing here makes the count equal the list's length.
QVariant toQml(const HistoryEntry& entry) {
    QVariantMap map{{"id", text(entry.id)},
                    {"date", toQml(entry.date)},
                    {"backupId", text(entry.backupId)},
                    {"drive", text(entry.drive)},
                    {"origin", toQml(entry.origin)},
                    {"copied", toQml(entry.copied)},
                    {"planned", toQml(entry.planned)},
                    {"moved", toQml(entry.moved)},
                    {"setAside", toQml(entry.setAside)},
                    {"waiting", toQml(entry.waiting)},
                    {"skipped", listOf(entry.skipped)},
                    {"skippedCount", toQml(entry.skippedCount)}};
    putOptional(map, "stop", entry.stop);
    return map;
}

QVariant toQml(const std::vector<HistoryEntry>& entries) { return listOf(entries); }

QVariant toQml(const SteadScene& scene) {
    return QVariantMap{{"step", toQml(scene.step)},
                       {"streams", scene.streams},
                       {"lamp", toQml(scene.lamp)},
                       {"dimmed", scene.dimmed},
                       {"running", scene.running}};
}

QVariant toQml(const ResumeCounts& counts) {
    return QVariantMap{{"done", toQml(counts.done)}, {"total", toQml(counts.total)}};
}

namespace {

// Reads the fields of one map QML wrote, naming the record in every complaint. The first
// complaint is kept; a field read after it, or one that fails, reads as its type's default,
// which the caller never uses since it answers the complaint.
class Fields {
public:
    // The map's entries; a complaint when the value is no map or holds a key not in `keys`.
    // A value that converts to a map counts as one: a JavaScript object handed to C++ as a
    // QVariant arrives as a QJSValue, which the QML engine teaches QVariant to convert.
    Fields(const QVariant& value, QString record, std::initializer_list<const char*> keys)
        : record_(std::move(record)) {
        // After this complaint the map stays empty, and the reads that follow each find their key
        // missing; since the first complaint is kept, the caller still hears about the value that
        // was no map. An invalid value is described as "nothing".
        if (!value.canConvert<QVariantMap>()) {
            complain(QStringLiteral("expected a map, not %1").arg(kindOf(value)));
            return;
        }
        map_ = value.toMap();
        // This runs before any field is read, so an unknown key is reported ahead of a missing or
        // bad one: a map with "Hour" in place of "hour" is told about the unknown "Hour", not the
        // missing "hour".
        for (const QString& key : map_.keys()) {
            const bool known = std::ranges::any_of(keys, [&](const char* name) { return key == QLatin1String(name); });
            if (!known) complain(QStringLiteral("unknown key \"%1\"").arg(key));
        }
    }

    const std::optional<QString>& complaint() const { return complaint_; }

    bool boolean(const char* key) {
        const QVariant* value = find(key);
        if (!value) return false;
        // The type is compared strictly because toBool() alone would also take numbers and texts,
        // turning 1 or "true" into a setting.
        if (value->typeId() == QMetaType::Bool) return value->toBool();
        wrongKind(key, *value, QStringLiteral("true or false"));
        return false;
    }

    // A whole number from `least` to `most`; a double counts when it has no fraction, as
    // QML hands numbers over either way.
    int64_t integer(const char* key, int64_t least, int64_t most) {
        const QVariant* value = find(key);
        if (!value) return 0;
        const QString wanted = QStringLiteral("a whole number from %1 to %2").arg(least).arg(most);
        switch (value->typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float: break;
            default: wrongKind(key, *value, wanted); return 0;
        }
        // Every number goes through a double, which is exact for whole numbers up to 2^53; bounds
        // beyond that could not be told apart reliably from their neighbours.
        const double number = value->toDouble();
        // Both bounds are allowed. For an hour from 0 to 23, 23.0 gives 23, while 7.5 fails the
        // fraction test, 24 the range, and NaN or infinity the first test. The cast comes last
        // because it is only defined for a number known to fit.
        if (std::isfinite(number) && std::trunc(number) == number && number >= double(least) && number <= double(most))
            return int64_t(number);
        complain(QStringLiteral("\"%1\" must be %2, not %3").arg(key, wanted, value->toString()));
        return 0;
    }

    // A text naming a case that `parse` knows; `cases` lists them for the complaint.
    template <class Enum, class Cases>
    Enum name(const char* key, std::optional<Enum> (*parse)(std::string_view), const Cases& cases) {
        const QVariant* value = find(key);
        // The braces give the enum's zero value, which stands for no choice at all; the complaint
        // made by find() keeps it from being used.
        if (!value) return {};
        QStringList names;
        // The names come from toQml(), so the complaint lists the same words that QML is sent.
        for (Enum known : cases) names.append(toQml(known).toString());
        const QString wanted = QStringLiteral("one of ") + names.join(QStringLiteral(", "));
        if (value->typeId() != QMetaType::QString) {
            wrongKind(key, *value, wanted);
            return {};
        }
        // `parse` alone decides what is accepted. A case left out of `cases` would still be read,
        // and would only be missing from the complaint's list.
        if (auto parsed = parse(value->toString().toStdString())) return *parsed;
        complain(QStringLiteral("\"%1\" must be %2, not \"%3\"").arg(key, wanted, value->toString()));
        return {};
    }

private:
    // Gives Qt's name of the type, so a text where a truth value belongs is reported as "must be
    // true or false, not QString".
    static QString kindOf(const QVariant& value) {
        return value.isValid() ? QString::fromLatin1(value.typeName()) : QStringLiteral("nothing");
    }

    void complain(const QString& what) {
        if (!complaint_) complaint_ = record_ + QStringLiteral(": ") + what;
    }

    // The pointer leads into `map_`, which is filled in the constructor and not changed
    // afterwards, so it stays good for the life of this object. Null means that the complaint has
    // been made, and the caller needs only to return its default. A key that is present with a
    // null value is found, and then fails the reader's type test.
    const QVariant* find(const char* key) {
        auto it = map_.constFind(QLatin1String(key));
        if (it != map_.constEnd()) return &*it;
        complain(QStringLiteral("missing key \"%1\"").arg(key));
        return nullptr;
    }

    void wrongKind(const char* key, const QVariant& value, const QString& wanted) {
        complain(QStringLiteral("\"%1\" must be %2, not %3").arg(key, wanted, kindOf(value)));
    }

    QVariantMap map_;
    QString record_;
    std::optional<QString> complaint_;
};

// The record, or the first complaint about the map it was read from.
template <class Record>
std::expected<Record, QString> checked(const Fields& fields, Record record) {
    // This is where the defaults of failed reads are thrown away. A reader that returned its
    // record without coming through here would pass off a bad hour as 0 and a missing switch as
    // false.
    if (fields.complaint()) return std::unexpected(*fields.complaint());
    return record;
}

}  // namespace

// The fields are read in the braces' order, so the complaint is about the first bad one.
std::expected<Schedule, QString> scheduleFromQml(const QVariant& value) {
    // The list has to name the same keys as the reads below. A key that is read but not listed
    // makes every map fail, either as unknown or as missing, and one that is listed but not read
    // is accepted whatever it holds.
    Fields fields(value, QStringLiteral("schedule"), {"onConnect", "nightly", "hour", "repeats", "weekday", "day"});
    // Day stops at 28, the last day that every month has, so 29 to 31 are refused here.
    const Schedule schedule{
        .onConnect = fields.boolean("onConnect"),
        .nightly = fields.boolean("nightly"),
        .hour = fields.integer("hour", 0, 23),
        .repeats = fields.name("repeats", scheduleRepeat, Schedule::allCases),
        .weekday = fields.integer("weekday", 1, 7),
        .day = fields.integer("day", 1, 28),
    };
    return checked(fields, schedule);
}

std::expected<BackupOptions, QString> optionsFromQml(const QVariant& value) {
    Fields fields(value, QStringLiteral("options"),
                  {"layout", "includeHidden", "removedFolder", "scheduledDownloads", "avoidLimitedNetwork"});
    // The array only supplies the names for a complaint; layoutKind() decides which texts are
    // layouts.
    const BackupOptions options{
        .layout = fields.name("layout", layoutKind, std::array{LayoutKind::yearThenAlbum, LayoutKind::byDate}),
        .includeHidden = fields.boolean("includeHidden"),
        .removedFolder = fields.boolean("removedFolder"),
        .scheduledDownloads = fields.boolean("scheduledDownloads"),
        .avoidLimitedNetwork = fields.boolean("avoidLimitedNetwork"),
    };
    return checked(fields, options);
}

// Covers both ways QML can say that there is no value: undefined arrives as an invalid QVariant,
// null as a null one.
bool isNone(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

// The result has three forms: an empty optional when no date was given, which counts as success; a
// complaint when the value cannot be read as a date; and otherwise the date.
std::expected<std::optional<larkspur::Date>, QString> dateFromQml(const QVariant& value) {
    if (isNone(value)) return std::optional<larkspur::Date>();
    const QDateTime when = value.toDateTime();
    if (!when.isValid()) return std::unexpected("not a date: " + value.toString());
    // Dividing by 1000.0 keeps the milliseconds: 1500 becomes 1.5 seconds, where whole-number
    // division would give 1. The rounding in toQml() for dates then leads back to the same 1500.
    return larkspur::Date::fromUnix(static_cast<double>(when.toMSecsSinceEpoch()) / 1000.0);
}

}  // namespace orrery::qml
