/*
 * Checks the conversion of model values into the QVariants that QML reads, and the strict way back
 * for the two kinds of map that QML may write. A variant becomes a map with a "kind" beside its
 * payload, a record becomes a map of its fields, and an absent value becomes an invalid QVariant
 * or a missing key. Schedules and backup options are read back through functions that return
 * either the value or a text naming the first thing wrong. Key names, enum names and error texts
 * are compared literally, so renaming any of them in the conversion breaks these tests.
 */
#include "Orrery/model/ModelValues.h"
#include "Orrery/model/Status.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <expected>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orrery::test {
namespace {

using qml::toQml;
using Access = LivePhotoSource::Access;
using Reason = DriveUse::Reason;

// The value as JSON text, for a failure's message.
std::string shown(const QVariant& value) {
    // Wrapped in a list because a JSON document needs an array or an object at its top. A bare
    // number or text would print as nothing.
    return QJsonDocument::fromVariant(QVariantList{value}).toJson(QJsonDocument::Compact).toStdString();
}

// The complaint about a refused map; empty for one that was accepted.
template <class Record>
QString complaint(const std::expected<Record, QString>& read) {
    // An accepted map gives an empty text, so a test that expects a complaint fails when the map
    // is let through.
    return read ? QString() : read.error();
}

// Builds the expected map of one alternative: kind("format", {{"name", "FAT32"}}) gives a map with
// "kind" = "format" and "name" = "FAT32". The fields are taken by value, so the caller's map stays
// as it was.
QVariantMap kind(const char* name, QVariantMap fields = {}) {
    fields.insert("kind", QString::fromLatin1(name));
    return fields;
}

TEST(ModelValues, EveryAlternativeOfTheVariantsIsAMapWithItsKindAndPayload) {
    // One entry in missing and one in changed, while unknown stays empty: an empty list must still
    // appear in the map as a list and not drop out like an absent value.
    const auto report = BackupCheck::Report{
        .ok = 7, .missing = {"2024/a.jpg"}, .changed = {{.path = "2024/b.jpg", .sha256 = "ab"}}, .stopped = false};
    const QVariantMap changed{{"path", "2024/b.jpg"}, {"sha256", "ab"}};
    // The nested optional has three states. An outer value with nothing inside is "done", one
    // holding 4 is "found" with that count, and no outer value at all is checked after the loop.
    // std::in_place is what builds the first of these, as a plain nullopt would leave the outer
    // one empty.
    const std::vector<std::pair<QVariant, QVariantMap>> cases{
        {toQml(Screen{Screen::NoAccess{Access::denied}}), kind("noAccess", {{"access", "denied"}})},
        {toQml(Screen{Screen::Unusable{.driveName = "Stick", .reason = Reason::format("FAT32")}}),
         kind("unusable", {{"driveName", "Stick"}, {"reason", kind("format", {{"name", "FAT32"}})}})},
        {toQml(Screen{Screen::NoDrive{}}), kind("noDrive")},
        {toQml(Screen{Screen::Ready{}}), kind("ready")},
        {toQml(DriveUse::usable()), kind("usable")},
        {toQml(DriveUse::unusable(Reason::readOnly())), kind("unusable", {{"reason", kind("readOnly")}})},
        {toQml(DriveUse::unusable(Reason::cloudFolder())), kind("unusable", {{"reason", kind("cloudFolder")}})},
        {toQml(Check::running(3, 10)), kind("running", {{"done", qint64(3)}, {"total", qint64(10)}})},
        {toQml(Check::done(report, 2, true)),
         kind("done", {{"report", QVariantMap{{"ok", qint64(7)},
                                              {"missing", QVariantList{"2024/a.jpg"}},
                                              {"changed", QVariantList{changed}},
                                              {"unknown", QVariantList{}},
                                              {"stopped", false}}},
                       {"copyable", qint64(2)},
                       {"queued", true}})},
        {toQml(StopReason::user()), kind("user")},
        {toQml(StopReason::driveFull()), kind("driveFull")},
        {toQml(StopReason::driveLeft()), kind("driveLeft")},
        {toQml(StopReason::ejected()), kind("ejected")},
        {toQml(StopReason::offline()), kind("offline")},
        {toQml(StopReason::notEnoughRoom(500, 20)),
         kind("notEnoughRoom", {{"need", qint64(500)}, {"free", qint64(20)}})},
        {toQml(StopReason::failed("disk said no")), kind("failed", {{"text", "disk said no"}})},
        {toQml(StopReason::catalogDamaged()), kind("catalogDamaged")},
        {toQml(std::optional<std::optional<int64_t>>(std::in_place)), kind("done")},
        {toQml(std::optional<std::optional<int64_t>>(std::in_place, 4)), kind("found", {{"count", qint64(4)}})},
        {toQml(RoomLine::restNeeds(1024)), kind("restNeeds", {{"bytes", qint64(1024)}})},
    };
    // Whole maps are compared, so an extra key fails a case just as a missing one does.
    for (const auto& [value, expected] : cases) EXPECT_EQ(value, QVariant(expected)) << shown(value);
    // No finished check to speak of: nothing at all, not a kind.
    EXPECT_FALSE(toQml(std::optional<std::optional<int64_t>>()).isValid());
}

TEST(ModelValues, AbsentValuesAreInvalidAtTopLevelAndMissingKeysInsideARecord) {
    EXPECT_FALSE(toQml(std::optional<RunReport>()).isValid());
    EXPECT_FALSE(toQml(std::optional<std::filesystem::path>()).isValid());
    EXPECT_FALSE(toQml(std::optional<int64_t>()).isValid());
    EXPECT_EQ(toQml(std::optional<int64_t>(0)), QVariant(qint64(0)));  // zero is present, not absent
    EXPECT_EQ(toQml(std::optional<std::filesystem::path>("/media/me/Stick/Photos")),
              QVariant("/media/me/Stick/Photos"));

    // A record with nothing set is still a record: the map is empty.
    EXPECT_TRUE(toQml(Facts{}).toMap().isEmpty());
    const QVariantMap facts = toQml(Facts{.info = BackupInfo::make("B-1", LayoutKind::byDate),
                                          .catalog = std::filesystem::path("/state/catalogs/B-1.sqlite")})
                                  .toMap();
    // The version is not passed in here. BackupInfo::make supplies the 2.
    EXPECT_EQ(facts.value("info"),
              QVariant(QVariantMap{{"id", "B-1"}, {"layout", "byDate"}, {"version", qint64(2)}}));
    EXPECT_EQ(facts.value("catalog"), QVariant("/state/catalogs/B-1.sqlite"));
    // QVariantMap keeps its keys sorted, so these lists are in alphabetical order and not in the
    // order of the fields.
    EXPECT_EQ(facts.keys(), (QStringList{"catalog", "info"}));

    // The year is optional and unset, so its key is missing. The other counts are plain numbers
    // and appear even when nobody set them.
    EXPECT_EQ(toQml(YearBox{.items = 3}).toMap().keys(), (QStringList{"copying", "done", "earlier", "items"}));
    // The backup id and the last date are absent, which leaves the path as the only key.
    EXPECT_EQ(toQml(DriveSlot{.path = "/media/me/Other"}), QVariant(QVariantMap{{"path", "/media/me/Other"}}));
}

// The sentence as a window reads it: every member typed, a text the sentence lacks empty, and
// a fraction only where there is one (an indeterminate bar is not at 0).
TEST(ModelValues, TheStatusSentenceKeepsEachMemberAndSaysWhetherItsProgressIsMeasured) {
    using hub::FootLine;
    EXPECT_EQ(FootLine::of(Foot{.line = "Backs up to Stick", .enabled = true}),
              (FootLine{.line = "Backs up to Stick", .enabled = true}));
    const FootLine busy =
        FootLine::of(Foot{.line = "Copying", .busy = true, .value = 0.25, .pause = "Pause", .label = "25 percent"});
    // The value 0.25 is carried over, and measured becomes true because there was a value at all.
    EXPECT_EQ(busy, (FootLine{.line = "Copying", .busy = true, .measured = true, .value = 0.25, .pause = "Pause",
                              .label = "25 percent"}));
    EXPECT_TRUE(busy.note.isEmpty());
    const FootLine note = FootLine::of(Foot{.line = "Up to date", .note = "2 files were skipped."});
    EXPECT_EQ(note.note, "2 files were skipped.");
    // Busy without a value is the indeterminate bar: measured stays false.
    EXPECT_FALSE(FootLine::of(Foot{.line = "Checking", .busy = true}).measured);
    EXPECT_TRUE(FootLine::of(Foot{.line = "Starting", .busy = true, .value = 0.0}).measured) << "0 is a fraction";
}

TEST(ModelValues, RecordsKeepTheirFieldNamesCountsAsNumbersAndTextsAsUtf8) {
    // Five billion does not fit in 32 bits (the largest int is 2,147,483,647), so a conversion
    // through int would show up here.
    const QVariant counts = toQml(LibraryCounts{.photos = 5'000'000'000, .videos = 12, .albums = 0});
    EXPECT_EQ(counts.toMap().value("photos").typeId(), QMetaType::LongLong);
    EXPECT_EQ(counts.toMap().value("photos").toLongLong(), 5'000'000'000);

    const QVariantMap progress = toQml(RunProgress{.sequence = 4,
                                                   .phase = RunProgress::Phase::copying,
                                                   .filesDone = 2,
                                                   .filesTotal = 9,
                                                   .waitingForNetwork = true,
                                                   .landedByYear = {{0, 1}, {2024, 2}},
                                                   .recent = {"A", "B"}})
                                     .toMap();
    EXPECT_EQ(progress.value("phase"), QVariant("copying"));
    EXPECT_EQ(progress.value("filesTotal"), QVariant(qint64(9)));
    EXPECT_EQ(progress.value("waitingForNetwork"), QVariant(true));
    // A QVariantMap has text keys, so the years turn into "0" and "2024". Key 0, for files without
    // a year, is kept like the others.
    EXPECT_EQ(progress.value("landedByYear"), QVariant(QVariantMap{{"0", qint64(1)}, {"2024", qint64(2)}}));
    EXPECT_EQ(progress.value("recent"), QVariant(QVariantList{"A", "B"}));
    // The optional current file was not set, so its key is missing and not null.
    EXPECT_FALSE(progress.contains("current"));

    // The drive's name has letters outside ASCII: read as Latin-1 its UTF-8 bytes would come out
    // as other characters.
    auto entry = HistoryEntry{.id = "E1",
                              .drive = "Bäckup Ö",
                              .origin = NotchPlan::Origin::nightly,
                              .copied = 5,
                              .stop = StopReason::driveLeft(),
                              .skipped = {{.name = "IMG_1.HEIC", .reason = BackupRunTypes::Skip::Reason::readBack()}},
                              .skippedCount = 1};
    // A vector becomes a list with one map per entry, in the same order.
    const QVariantList history = toQml(std::vector{entry, entry}).toList();
    ASSERT_EQ(history.size(), 2);
    const QVariantMap first = history.front().toMap();
    EXPECT_EQ(first.value("drive").toString(), QString::fromUtf8("Bäckup Ö"));
    EXPECT_EQ(first.value("origin"), QVariant("nightly"));
    EXPECT_EQ(first.value("stop"), QVariant(kind("driveLeft")));
    // Conversion goes all the way down: a list of records, each with a variant inside that has its
    // own kind.
    EXPECT_EQ(first.value("skipped"),
              QVariant(QVariantList{QVariantMap{{"name", "IMG_1.HEIC"}, {"reason", kind("readBack")}}}));

    const auto copying = SteadScene::Step::Copying{.done = 1, .total = 4, .drive = "Stick"};
    const QVariantMap scene =
        toQml(SteadScene{.step = {copying}, .streams = true, .lamp = SteadScene::Lamp::on}).toMap();
    // The step is a variant inside a record, so it keeps its kind and payload, while the lamp
    // below is a plain enum and becomes just its name.
    EXPECT_EQ(scene.value("step"),
              QVariant(kind("copying", {{"done", qint64(1)}, {"total", qint64(4)}, {"drive", "Stick"}})));
    EXPECT_EQ(scene.value("lamp"), QVariant("on"));

    const std::vector<std::pair<QVariant, QString>> names{
        {toQml(Activity::check), "check"},         {toQml(RunPolicy::Wait::lowPower), "lowPower"},
        {toQml(Access::notAsked), "notAsked"},     {toQml(Schedule::Repeat::monthly), "monthly"},
        {toQml(LayoutKind::yearThenAlbum), "yearThenAlbum"},
    };
    for (const auto& [value, name] : names) EXPECT_EQ(value, QVariant(name));
    // A std::set iterates in sorted order, so Desktop comes first although it was written second.
    EXPECT_EQ(toQml(std::set<std::string>{"Documents", "Desktop"}), QVariant(QVariantList{"Desktop", "Documents"}));
}

TEST(ModelValues, DatesAreUtcMomentsCountedFromTheReferenceDate) {
    const QDateTime reference = toQml(larkspur::Date{0}).toDateTime();
    EXPECT_EQ(reference.timeSpec(), Qt::UTC);
    // Date{0} is the start of 2001 in UTC, not the Unix epoch.
    EXPECT_EQ(reference.toString(Qt::ISODate), "2001-01-01T00:00:00Z");
    // The start of 2001 is 978,307,200 seconds after 1970. With 1.5 seconds more that is
    // 978,307,201,500 milliseconds, so the fraction must survive.
    EXPECT_EQ(toQml(larkspur::Date{1.5}).toDateTime().toMSecsSinceEpoch(), 978'307'201'500);
    // A moment before 1970 has a negative count and keeps its fraction too: -0.25 seconds are -250
    // milliseconds.
    EXPECT_EQ(toQml(larkspur::Date::fromUnix(-0.25)).toDateTime().toMSecsSinceEpoch(), -250);
    // 86400 seconds are one day, which leads to 2 January 2001 at midnight.
    EXPECT_EQ(toQml(LastBackup{.date = larkspur::Date{86400}, .added = 3}).toMap().value("date"),
              QVariant(QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC)));
    // No number is no moment.
    EXPECT_FALSE(toQml(larkspur::Date{std::numeric_limits<double>::quiet_NaN()}).toDateTime().isValid());
    EXPECT_FALSE(toQml(larkspur::Date{std::numeric_limits<double>::infinity()}).toDateTime().isValid());
}

TEST(ModelValues, TheScheduleAndTheOptionsComeBackFromTheMapsTheyGive) {
    for (Schedule::Repeat repeats : Schedule::allCases) {
        // Hour 23, weekday 7 and day 28 are the highest values that the reader accepts, so the
        // round trip also covers the upper ends of the ranges.
        const Schedule schedule{
            .onConnect = true, .nightly = true, .hour = 23, .repeats = repeats, .weekday = 7, .day = 28};
        // Comparing the result with a schedule is true only if the map was accepted and the values
        // match, so a refusal fails here as well.
        EXPECT_EQ(qml::scheduleFromQml(toQml(schedule)), schedule);
    }
    EXPECT_EQ(qml::scheduleFromQml(toQml(Schedule{})), Schedule{});
    // QML hands whole numbers over as doubles as well.
    QVariantMap written = toQml(Schedule{}).toMap();
    // A double with a whole value must pass as the hour, while 2.5 is refused in the next test.
    written["hour"] = 0.0;
    EXPECT_EQ(qml::scheduleFromQml(written), (Schedule{.hour = 0}));
    // Any value that converts to a map is one.
    QVariantHash hashed;
    // A hash holding the same keys, which QVariant can convert to a map.
    for (auto it = written.cbegin(); it != written.cend(); ++it) hashed.insert(it.key(), it.value());
    EXPECT_EQ(qml::scheduleFromQml(hashed), (Schedule{.hour = 0}));

    for (const BackupOptions& options :
         {BackupOptions::standard, BackupOptions{.layout = LayoutKind::byDate,
                                                 .includeHidden = true,
                                                 .removedFolder = true,
                                                 .scheduledDownloads = false,
                                                 .avoidLimitedNetwork = false}})
        EXPECT_EQ(qml::optionsFromQml(toQml(options)), options);
}

TEST(ModelValues, AMalformedScheduleOrOptionsMapIsRefusedWithWhatIsWrong) {
    // Starts from a valid map and spoils a single key, so each complaint has one possible cause.
    // An invalid value, written {} in the cases, removes the key. An unknown key such as "hours"
    // is added beside the valid ones.
    const auto schedule = [](const char* key, QVariant value) {
        QVariantMap map = toQml(Schedule{}).toMap();
        if (value.isValid()) map[key] = value;
        else map.remove(key);
        return QVariant(map);
    };
    // The end of a complaint depends on what was found: a number out of range is shown itself
    // ("not 24"), a value of the wrong type by its type name ("not QString"), and an unknown
    // choice in quotes ("not \"yearly\""). The values are not coerced: the text "3" is no hour,
    // and 1 is not taken for true.
    const std::vector<std::pair<QVariant, QString>> schedules{
        {QVariant(), "schedule: expected a map, not nothing"},
        {QVariant(QVariantList{}), "schedule: expected a map, not QVariantList"},
        {QVariant("onConnect"), "schedule: expected a map, not QString"},
        {schedule("hour", {}), "schedule: missing key \"hour\""},
        {schedule("hour", 24), "schedule: \"hour\" must be a whole number from 0 to 23, not 24"},
        {schedule("hour", -1), "schedule: \"hour\" must be a whole number from 0 to 23, not -1"},
        {schedule("hour", 2.5), "schedule: \"hour\" must be a whole number from 0 to 23, not 2.5"},
        {schedule("hour", "3"), "schedule: \"hour\" must be a whole number from 0 to 23, not QString"},
        {schedule("weekday", 0), "schedule: \"weekday\" must be a whole number from 1 to 7, not 0"},
        {schedule("day", 29), "schedule: \"day\" must be a whole number from 1 to 28, not 29"},
        {schedule("repeats", "yearly"),
         "schedule: \"repeats\" must be one of hourly, daily, weekly, monthly, not \"yearly\""},
        {schedule("nightly", 1), "schedule: \"nightly\" must be true or false, not int"},
        {schedule("hours", 3), "schedule: unknown key \"hours\""},
    };
    for (const auto& [value, text] : schedules) EXPECT_EQ(complaint(qml::scheduleFromQml(value)), text);

    // The same approach for the options: a valid standard map with one key changed or removed.
    const auto options = [](const char* key, QVariant value) {
        QVariantMap map = toQml(BackupOptions::standard).toMap();
        if (value.isValid()) map[key] = value;
        else map.remove(key);
        return QVariant(map);
    };
    const std::vector<std::pair<QVariant, QString>> optionMaps{
        {options("layout", "byYear"), "options: \"layout\" must be one of yearThenAlbum, byDate, not \"byYear\""},
        {options("includeHidden", {}), "options: missing key \"includeHidden\""},
        {options("removedFolder", "yes"), "options: \"removedFolder\" must be true or false, not QString"},
    };
    // The texts begin with "options" here and with "schedule" above, so a message tells which of
    // the two maps was refused.
    for (const auto& [value, text] : optionMaps) EXPECT_EQ(complaint(qml::optionsFromQml(value)), text);
}

}  // namespace
}  // namespace orrery::test
