// The settings window's Backup and Schedule tabs over the seeded model: which cards and
// rows show, what the chips offer, and what each control changes, stores and stamps.
#include "ViewScene.h"

#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ModelProbe.h"
#include "LarkspurKit/Json.h"
#include "OrreryCore/texts/Words.h"
#include "OrreryCore/texts/WordsDates.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/RecordingCalls.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include <QLocale>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orrery::views::test {
namespace {

using larkspur::ui::test::StepClock;
using Repeat = Schedule::Repeat;

// Shows one settings tab at a time over a seeded WindowState and checks both directions: clicks
// and menu picks must reach the model and its stored defaults, and changes made on the model must
// show in the open tab. The usual course is to prepare the state, build a ViewScene from setup(),
// act through click() or ChipMenu, then read options, schedule or stored bytes. The state is
// declared before the scene because the scene holds a pointer to its model. Most of what a tab
// shows is asked by object name through the scene, and the last test saves the pictures.
const QByteArray backupTab = R"(
    BackupSettings { objectName: "tab"; x: 18; y: 12; width: 604; model: root.model }
)";
const QByteArray scheduleTab = R"(
    ScheduleSettings { objectName: "tab"; x: 18; y: 12; width: 604; model: root.model }
)";

// Passes the model by pointer, so `state` has to outlive the scene built from this. The width of
// 640 leaves equal margins around the tab: 18 on the left, 604 for the tab, and 18 on the right.
SceneSetup setup(WindowState& state, bool dark = false) {
    return {.model = &state.model(), .dark = dark, .width = 640, .height = 620};
}

// What the defaults hold under "options", as JSON; none when the key is absent.
std::optional<larkspur::Json> storedOptions(BackupModel& model) {
    // An absent key gives nullopt, which lets a test tell options that were not stored from
    // options stored with default values. Tests that use the result through -> do so after a
    // change that must have stored them.
    const auto bytes = model.context()->defaults().bytes("options");
    if (!bytes) return std::nullopt;
    return larkspur::Json::parse(std::string(bytes->begin(), bytes->end()));
}

// The menu of a chip: opens it, lists its items' texts in order, and picks one.
class ChipMenu {
public:
    // Takes the menu object from the chip's `menu` property, clicks the chip and steps the clock
    // until the menu is up. A Qt Quick popup reports `opened` once its opening transition is over,
    // hence the 500 ms before the check.
    ChipMenu(ViewScene& scene, QQuickItem& chip) : scene_(scene), menu_(*chip.property("menu").value<QObject*>()) {
        click(scene.window(), chip);
        clock_.advance(0);
        clock_.advance(500);
        EXPECT_TRUE(menu_.property("opened").toBool());
    }

    // A menu left open would take the next click.
    ~ChipMenu() {
        // When a pick has closed the menu already there is nothing left to do. Otherwise it is
        // closed here and given 500 ms, so that the closing transition is over before the next
        // click.
        if (!menu_.property("visible").toBool()) return;
        QMetaObject::invokeMethod(&menu_, "close");
        clock_.advance(500);
    }
    // A copy would refer to the same menu and close it a second time when destroyed.
    ChipMenu(const ChipMenu&) = delete;
    ChipMenu& operator=(const ChipMenu&) = delete;

    // Asks the menu for its items by index, so the list has the order in which the menu offers
    // them and can be compared with an expected order.
    std::vector<std::string> texts() {
        std::vector<std::string> list;
        for (int i = 0; i < menu_.property("count").toInt(); ++i) {
            QQuickItem* item = nullptr;
            // Goes through the meta-object because the menu is known here just as a QObject. The
            // returned item lands in `item`, which was set to null beforehand so that an index
            // without an item is skipped.
            QMetaObject::invokeMethod(&menu_, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            if (item != nullptr) list.push_back(item->property("text").toString().toStdString());
        }
        return list;
    }

    // Whether the item of that text is checked.
    bool checked(const std::string& text) { return item(text).property("checked").toBool(); }

    // Clicks the item and then runs the clock for 500 ms, so that the menu's closing is over when
    // the caller reads the model or clicks elsewhere.
    void pick(const std::string& text) {
        click(scene_.window(), item(text));
        clock_.advance(500);
    }

private:
    // Searches from the window's content item and not from the chip, as a popup's items are not
    // children of the control that opened it. The name is the visible text after "choice:", so a
    // text such as "Every week" is found as "choice:Every week".
    QQuickItem& item(const std::string& text) {
        QQuickItem* found = larkspur::ui::test::findItem(*scene_.window().contentItem(),
                                                         QStringLiteral("choice:") + QString::fromStdString(text));
        if (found == nullptr) {
            ADD_FAILURE() << "no menu item " << text;
            return *scene_.window().contentItem();
        }
        return *found;
    }

    ViewScene& scene_;
    QObject& menu_;
    // Lives as long as the helper, so that opening, picking and closing are stepped on one clock.
    StepClock clock_;
};

// ---- The Backup tab

TEST(BackupSettings, TwoCardsWithoutASchedulesAndTheCloudCardWhileEitherIsOn) {
    struct Case {
        const char* name;
        Schedule schedule;
        bool cloud;
    };
    const std::vector<Case> cases{
        {"no schedule", Schedule{}, false},
        {"on connect", Schedule{.onConnect = true}, true},
        {"timed", Schedule{.nightly = true, .repeats = Repeat::weekly}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowState state("ready");
        // Set before the scene is built, so these cases check how the tab opens. The part after
        // the loop changes the schedule with the tab already open.
        state.model().scheduling()->change(c.schedule);
        ViewScene scene(backupTab, setup(state));
        EXPECT_TRUE(scene.shows("foldersCard"));
        EXPECT_TRUE(scene.shows("copiedCard"));
        EXPECT_EQ(scene.shows("cloudCard"), c.cloud);
    }
    // A schedule switched on elsewhere adds the card at once, and off removes it.
    WindowState state("ready");
    // Recording calls take the place of the desktop services before the schedule is switched. They
    // are declared ahead of the scene and so outlive it.
    orrery::test::RecordingCalls calls;
    state.model().services().desktop = calls.calls();
    ViewScene scene(backupTab, setup(state));
    state.model().scheduling()->setNightly(true);
    EXPECT_TRUE(scene.shows("cloudCard"));
    state.model().scheduling()->setNightly(false);
    EXPECT_FALSE(scene.shows("cloudCard"));
}

// Names the Pictures folder for the photo library while it lives.
class PicturesWords {
public:
    // The choice of words belongs to the whole process and not to a model. The destructor sets it
    // back to false, so later tests read the usual words even if this one leaves early.
    explicit PicturesWords(bool on) { Words::installPicturesFolder(on); }
    ~PicturesWords() { Words::installPicturesFolder(false); }
    PicturesWords(const PicturesWords&) = delete;
    PicturesWords& operator=(const PicturesWords&) = delete;
};

TEST(BackupSettings, OnlyTheOptionsAndWordsThatApplyToTheLibraryShow) {
    const struct {
        const char* name;
        LibraryTraits library;
        bool hidden;
        bool cloud;
        std::string named;  // how the texts name the library
    } kinds[] = {
        {"Pictures folder", {.plainFolder = true, .cloud = false, .hidden = false}, false, false, "the Pictures folder"},
        {"library with a cloud", {.plainFolder = false, .cloud = true, .hidden = true}, true, true, "Photos"},
        {"library without a cloud", {.plainFolder = false, .cloud = false, .hidden = true}, true, false, "Photos"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Comes before the state and the scene, so that both are built with the matching words and
        // are gone before the words are set back.
        const PicturesWords words(kind.library.plainFolder);
        WindowState state("ready");
        state.model().services().libraryTraits = kind.library;
        // The cloud card needs a schedule as well as a library with a cloud. With the schedule on
        // in each of the three cases, the library's traits alone decide whether the card shows.
        state.model().scheduling()->change(Schedule{.nightly = true});
        ViewScene scene(backupTab, setup(state));
        EXPECT_EQ(scene.shows("hiddenSwitch"), kind.hidden);
        EXPECT_TRUE(scene.shows("removedSwitch"));
        EXPECT_EQ(scene.shows("cloudCard"), kind.cloud);
        // The drive's name contains "Photos" as well. For the Pictures folder the text must read
        // "Everything in the Pictures folder is already on Photos Drive": the library's name
        // changes and the drive's stays.
        EXPECT_EQ(Words::key::runUpToDate("Photos Drive"), "Everything in " + kind.named + " is already on Photos Drive");
        EXPECT_EQ(Words::key::heroEmpty(), "Nothing in " + kind.named + " to back up yet");
        EXPECT_TRUE(Words::key::drivePhotosLibrary().starts_with(
            kind.library.plainFolder ? "It's inside your Pictures folder" : "It's inside your Photos library"));
        // A Pictures folder puts a photo in the one album of its folder.
        EXPECT_EQ(scene.item("foldersRow").property("detail").toString().contains(QStringLiteral("2 albums")),
                  !kind.library.plainFolder);
        // Each text names the Linux counterpart of what it points at, whatever the library.
        const std::vector<std::pair<std::string, std::string>> linuxWords{
            {Words::key::settingsWhileOpen(), "from the tray"},
            {Words::key::settingsAvoidLimited(), "metered connection"},
            {Words::key::settingsAvoidLimitedDetail(), "a phone's hotspot"},
            {Words::key::settingsHiddenDetail(), "plain files"},
            {Words::key::accessDeniedLine(), "in the file manager"},
            {Words::key::filesRefused("Desktop"), "in the file manager"},
        };
        // Looks for a fragment and not the full sentence, so the wording around it can change as
        // long as the Linux term stays. The text is printed on failure to show which one lost it.
        for (const auto& [text, word] : linuxWords) EXPECT_NE(text.find(word), std::string::npos) << text;
    }
}

TEST(BackupSettings, DownloadsOffHidesTheLimitedNetworkSwitchAndKeepsItsValue) {
    WindowState state("ready");
    state.model().scheduling()->change(Schedule{.onConnect = true});
    ViewScene scene(backupTab, setup(state));
    ASSERT_TRUE(scene.shows("limitedSwitch"));
    // Moves the value away from true, its default. Later checks can then tell a value that was
    // kept while hidden from one that was reset.
    click(scene.window(), scene.item("limitedSwitch"));
    EXPECT_FALSE(state.model().options().avoidLimitedNetwork);

    click(scene.window(), scene.item("downloadsSwitch"));
    EXPECT_FALSE(state.model().options().scheduledDownloads);
    EXPECT_FALSE(scene.item("downloadsSwitch").property("checked").toBool());
    EXPECT_FALSE(scene.shows("limitedSwitch"));
    EXPECT_FALSE(state.model().options().avoidLimitedNetwork) << "kept while hidden";
    // The stored JSON must agree with the model: hiding the switch may neither drop the key nor
    // write the default back.
    EXPECT_EQ(storedOptions(state.model())->at("avoidLimitedNetwork"), false);

    click(scene.window(), scene.item("downloadsSwitch"));
    ASSERT_TRUE(scene.shows("limitedSwitch"));
    EXPECT_FALSE(scene.item("limitedSwitch").property("checked").toBool()) << "comes back as it was";
}

TEST(BackupSettings, TheLayoutIsChosenByChipUntilTheDriveHoldsTheBackupsRecord) {
    WindowState state("ready");
    ViewScene scene(backupTab, setup(state));
    QQuickItem& row = scene.item("foldersRow");
    EXPECT_EQ(row.property("title").toString().toStdString(), "By year, then album");
    EXPECT_EQ(row.property("detail").toString().toStdString(),
              "2024/Paris trip/IMG_1234.heic. A photo in 2 albums is copied into both.");
    ASSERT_TRUE(scene.shows("layoutChip"));
    {
        // The inner block ends the menu's life before the row is read and the drive's record is
        // changed, so no open menu lies over the tab.
        ChipMenu menu(scene, scene.item("layoutChip"));
        EXPECT_EQ(menu.texts(), (std::vector<std::string>{"By year, then album", "By year and month"}));
        EXPECT_TRUE(menu.checked("By year, then album"));
        menu.pick("By year and month");
    }
    EXPECT_EQ(state.model().options().layout, LayoutKind::byDate);
    // The layout is stored by name, the same string the chip reports as its selection.
    EXPECT_EQ(storedOptions(state.model())->at("layout"), "byDate");
    EXPECT_EQ(row.property("title").toString().toStdString(), "By year and month");
    EXPECT_EQ(scene.item("layoutChip").property("selection").toString(), "byDate");

    // The drive's record names the other layout: that one shows, fixed, without a chip.
    ModelProbe(state.model()).setFacts(BackupModel::Facts{.info = BackupInfo::make("A1", LayoutKind::yearThenAlbum)});
    EXPECT_FALSE(scene.shows("layoutChip"));
    // The options still hold byDate from the pick above, so this title can come from the drive's
    // record alone. The record wins over the stored choice.
    EXPECT_EQ(row.property("title").toString().toStdString(), "By year, then album");
    EXPECT_EQ(row.property("detail").toString().toStdString(),
              "2024/Paris trip/IMG_1234.heic. A photo in 2 albums is copied into both. "
              "This backup keeps the folders it started with. A new folder can use the other way.");
}

TEST(BackupSettings, AFreshInstallStoresNoOptionsUntilTheFirstChangeWhichWritesAllFiveAndRefreshes) {
    WindowState state("ready");
    // Each refresh reads the access again.
    int& refreshes = state.libraryAccess().reads;
    // A reference to the state's own counter, set to 0 here because building the state may have
    // read the access already. The counts below therefore begin at this point, and opening the tab
    // must add none.
    refreshes = 0;
    ViewScene scene(backupTab, setup(state));
    EXPECT_EQ(storedOptions(state.model()), std::nullopt);
    EXPECT_FALSE(scene.item("hiddenSwitch").property("checked").toBool());

    click(scene.window(), scene.item("hiddenSwitch"));
    EXPECT_TRUE(state.model().options().includeHidden);
    EXPECT_TRUE(scene.item("hiddenSwitch").property("checked").toBool());
    // One click on one switch writes the full set of five keys, four of them still at their
    // defaults. The comparison is between parsed values, so spacing in the stored text does not
    // matter.
    EXPECT_EQ(storedOptions(state.model()), larkspur::Json::parse(R"({"layout":"yearThenAlbum","includeHidden":true,
        "removedFolder":false,"scheduledDownloads":true,"avoidLimitedNetwork":true})"));
    EXPECT_EQ(refreshes, 1);

    // The current layout chosen again stores and refreshes again: nothing compares.
    state.model().context()->defaults().remove("options");
    {
        // The stored options were removed just before, so finding them again proves that picking
        // the current layout writes. That includeHidden comes back as true shows that the model's
        // whole set is written and not just the layout.
        ChipMenu menu(scene, scene.item("layoutChip"));
        menu.pick("By year, then album");
    }
    EXPECT_EQ(storedOptions(state.model())->at("includeHidden"), true);
    EXPECT_EQ(refreshes, 2);

    click(scene.window(), scene.item("removedSwitch"));
    EXPECT_EQ(storedOptions(state.model()), larkspur::Json::parse(R"({"layout":"yearThenAlbum","includeHidden":true,
        "removedFolder":true,"scheduledDownloads":true,"avoidLimitedNetwork":true})"));
    // Third refresh: one for each of the two switches and one for the repeated layout.
    EXPECT_EQ(refreshes, 3);

    // Options changed elsewhere show at once.
    state.model().setOptions(BackupOptions::standard);
    EXPECT_FALSE(scene.item("hiddenSwitch").property("checked").toBool());
    EXPECT_FALSE(scene.item("removedSwitch").property("checked").toBool());
}

// ---- The Schedule tab

// The rows of the Schedule tab that can show, in their order.
const std::vector<QString> scheduleRows{"needsFolder", "onConnectSwitch", "timedSwitch", "repeats", "weekday",
                                        "day",         "after",           "hourlyNote",  "whileOpen"};

// Filters the fixed list above, so the result tells which rows show, in the order of that list and
// not of the screen. The test of the rows compares positions on its own for that reason.
std::vector<QString> shownRows(ViewScene& scene) {
    std::vector<QString> shown;
    for (const QString& name : scheduleRows)
        if (scene.shows(name)) shown.push_back(name);
    return shown;
}

TEST(ScheduleSettings, RowsFollowTheFolderTheTimedSwitchAndTheRepeatInTheirOrder) {
    // Sets a weekday and a day of the month for each repeat, also where they do not apply. Which
    // rows show can then depend on the repeat alone and not on a value being present.
    const auto timed = [](Repeat repeats) { return Schedule{.nightly = true, .hour = 2, .repeats = repeats, .weekday = 3, .day = 14}; };
    struct Case {
        const char* name;
        const char* state;
        Schedule schedule;
        std::string timedTitle;
        std::vector<QString> rows;
    };
    // The first case has a weekly schedule and yet shows a single row, since without a folder
    // nothing else is offered. Its empty title makes the test skip the title check, as the timed
    // switch is not there.
    const std::vector<Case> cases{
        {"no folder", "no-drive", timed(Repeat::weekly), "", {"needsFolder"}},
        {"timed off", "ready", Schedule{}, "Back up every night", {"onConnectSwitch", "timedSwitch", "whileOpen"}},
        {"daily", "ready", timed(Repeat::daily), "Back up every night",
         {"onConnectSwitch", "timedSwitch", "repeats", "after", "whileOpen"}},
        {"hourly", "ready", timed(Repeat::hourly), "Back up every hour",
         {"onConnectSwitch", "timedSwitch", "repeats", "hourlyNote", "whileOpen"}},
        {"weekly", "ready", timed(Repeat::weekly), "Back up every week",
         {"onConnectSwitch", "timedSwitch", "repeats", "weekday", "after", "whileOpen"}},
        {"monthly", "ready", timed(Repeat::monthly), "Back up every month",
         {"onConnectSwitch", "timedSwitch", "repeats", "day", "after", "whileOpen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowState state(c.state);
        state.model().scheduling()->change(c.schedule);
        ViewScene scene(scheduleTab, setup(state));
        const std::vector<QString> rows = shownRows(scene);
        EXPECT_EQ(rows, c.rows);
        // Shown rows stand one below the other in that order.
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_GT(scene.item(rows[i]).mapToScene({0, 0}).y(), scene.item(rows[i - 1]).mapToScene({0, 0}).y());
        // The title follows the repeat only while the schedule is timed; with it off, the expected
        // wording is the nightly one.
        if (!c.timedTitle.empty()) {
            EXPECT_EQ(scene.item("timedSwitch").property("title").toString().toStdString(), c.timedTitle);
        }
    }
    WindowState state("no-drive");
    ViewScene scene(scheduleTab, setup(state));
    EXPECT_EQ(scene.item("needsFolder").property("title").toString().toStdString(),
              "Choose a folder for your backup first.");
    EXPECT_EQ(scene.item("tab").property("title").toString().toStdString(), "Schedule");
}

// As the main window's tick, the switch is not offered for a folder on the computer's own
// disk, which never connects.
TEST(ScheduleSettings, AFolderOnTheComputersOwnDiskOffersNoOnConnectSwitch) {
    WindowState state("ready");
    ViewScene scene(scheduleTab, setup(state));
    EXPECT_EQ(shownRows(scene), (std::vector<QString>{"onConnectSwitch", "timedSwitch", "whileOpen"}));
    // Changed while the tab is open, so the row has to go and come back without the tab being
    // rebuilt.
    ModelProbe(state.model()).setSameDisk(true);
    EXPECT_EQ(shownRows(scene), (std::vector<QString>{"timedSwitch", "whileOpen"}));
    ModelProbe(state.model()).setSameDisk(false);
    EXPECT_TRUE(scene.shows("onConnectSwitch"));
}

TEST(ScheduleSettings, TheChipsShowTheScheduleAndOfferTheirChoices) {
    WindowState state("ready");
    // Hour 25 lies outside the 24 choices on purpose of this check, while day 14 lies within the
    // 28 on offer, so one schedule covers both a chip with a matching choice and one without.
    state.model().scheduling()->change(Schedule{.nightly = true, .hour = 25, .repeats = Repeat::monthly, .day = 14});
    ViewScene scene(scheduleTab, setup(state));
    QQuickItem& day = scene.item("dayChip");
    EXPECT_EQ(day.property("currentText").toString(), QLocale().toString(14));
    {
        // Closed at the end of the block, before the hour chip is clicked.
        ChipMenu menu(scene, day);
        const std::vector<std::string> texts = menu.texts();
        // The days run from 1 to 28, and each month has a 28th. The assertion also guards front()
        // and back() below against an empty list.
        ASSERT_EQ(texts.size(), 28u);
        EXPECT_EQ(texts.front(), QLocale().toString(1).toStdString());
        EXPECT_EQ(texts.back(), QLocale().toString(28).toStdString());
        EXPECT_TRUE(menu.checked(QLocale().toString(14).toStdString()));
    }
    // An hour no choice holds shows its own label, with nothing checked.
    QQuickItem& after = scene.item("afterChip");
    EXPECT_EQ(after.property("currentText").toString().toStdString(), "25:00");
    ChipMenu menu(scene, after);
    // Builds the expected labels with the model's own calendar and the locale for dates, so the
    // check holds whichever way that locale writes hours.
    std::vector<std::string> hours;
    for (int64_t hour = 0; hour < 24; ++hour)
        hours.push_back(Words::hourLabel(hour, state.model().services().calendar, Words::dateLocale()));
    EXPECT_EQ(menu.texts(), hours);
    for (const std::string& hour : hours) EXPECT_FALSE(menu.checked(hour)) << hour;
}

TEST(ScheduleSettings, TheDayChipListsTheWeekFromTheLocalesFirstDayAndStoresCalendarNumbers) {
    struct Case {
        const char* locale;
        std::vector<int64_t> order;
    };
    // Weekdays count from 1 for Sunday. German weeks begin on Monday, so the order is 2 to 7 and
    // then 1; American weeks begin on Sunday, so it is 1 to 7.
    const std::vector<Case> cases{{"de_DE", {2, 3, 4, 5, 6, 7, 1}}, {"en_US", {1, 2, 3, 4, 5, 6, 7}}};
    // Keeps the default locale to put it back at the end, as QLocale::setDefault acts on the whole
    // process and would leak into later tests.
    const QLocale before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Comes before the model and the scene are made, because a default-made QLocale takes the
        // default in force at that moment.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        WindowState state("ready");
        state.model().scheduling()->change(Schedule{.nightly = true, .repeats = Repeat::weekly, .weekday = 4});
        ViewScene scene(scheduleTab, setup(state));
        std::vector<std::string> names;
        for (const int64_t weekday : c.order) names.push_back(Words::weekdayName(weekday));
        ChipMenu menu(scene, scene.item("weekdayChip"));
        EXPECT_EQ(menu.texts(), names);
        EXPECT_TRUE(menu.checked(Words::weekdayName(4)));
        // Picks Sunday, which is last in the German list and first in the American one. Both must
        // store 1, which fails if the position in the menu is stored instead of the calendar
        // number.
        menu.pick(Words::weekdayName(1));
        EXPECT_EQ(state.model().scheduling()->schedule().weekday, 1) << "Sunday";
    }
    QLocale::setDefault(before);
}

TEST(ScheduleSettings, TheHourKeepsTheStartWhileAWeekdayADayANewRepeatAndSwitchingOnMoveIt) {
    // Three days, 259,200 seconds, before the fixed present. The two possible start times are far
    // apart, so a start that was kept cannot be mistaken for one that was stamped anew.
    const larkspur::Date earlier = WindowState::now().adding(-86'400 * 3);
    const std::string night = Words::hourLabel(22, Calendar{.timeZone = "UTC"}, Words::dateLocale());
    struct Case {
        const char* name;
        Schedule schedule;
        std::function<void(ViewScene&)> act;
        Schedule expected;
        bool stamps;
    };
    const auto timed = [](Repeat repeats) { return Schedule{.nightly = true, .hour = 2, .repeats = repeats, .weekday = 3, .day = 14}; };
    // Takes the schedule by value, edits that copy and returns it, so each expected result is
    // written as the starting schedule plus its one difference.
    const auto with = [](Schedule schedule, const std::function<void(Schedule&)>& edit) {
        edit(schedule);
        return schedule;
    };
    // Returns an action that runs later, once the scene exists, and so keeps its own copy of the
    // text. The ChipMenu inside is a temporary: it opens, picks, and is closed by the end of that
    // statement.
    const auto pick = [](const char* chip, std::string text) {
        return [chip, text](ViewScene& scene) { ChipMenu(scene, scene.item(chip)).pick(text); };
    };
    // The last field tells whether the start moves to now. A new weekday, a new day, a new repeat
    // and switching on move it; a new hour and switching off leave it at `earlier`.
    const std::vector<Case> cases{
        {"hour", timed(Repeat::daily), pick("afterChip", night),
         with(timed(Repeat::daily), [](Schedule& s) { s.hour = 22; }), false},
        {"weekday", timed(Repeat::weekly), pick("weekdayChip", Words::weekdayName(6)),
         with(timed(Repeat::weekly), [](Schedule& s) { s.weekday = 6; }), true},
        {"day of the month", timed(Repeat::monthly), pick("dayChip", QLocale().toString(9).toStdString()),
         with(timed(Repeat::monthly), [](Schedule& s) { s.day = 9; }), true},
        {"new repeat", timed(Repeat::daily), pick("repeatsChip", "Every week"), timed(Repeat::weekly), true},
        {"switching on", with(timed(Repeat::daily), [](Schedule& s) { s.nightly = false; }),
         [](ViewScene& scene) { click(scene.window(), scene.item("timedSwitch")); }, timed(Repeat::daily), true},
        {"switching off", timed(Repeat::daily),
         [](ViewScene& scene) { click(scene.window(), scene.item("timedSwitch")); },
         with(timed(Repeat::daily), [](Schedule& s) { s.nightly = false; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowState state("ready");
        state.model().scheduling()->change(c.schedule);
        // Saved after the schedule is changed, so that a start stamped by that change is
        // overwritten and `earlier` is what the action finds.
        state.model().scheduling()->saveNightlySince(earlier);
        ViewScene scene(scheduleTab, setup(state));
        c.act(scene);
        EXPECT_EQ(state.model().scheduling()->schedule(), c.expected);
        // The state's present does not move between calls, so a stamped start can be compared for
        // equality and needs no tolerance.
        EXPECT_EQ(state.model().scheduling()->nightlySince(), c.stamps ? WindowState::now() : earlier);
        EXPECT_EQ(state.model().context()->defaults().bytes("schedule").has_value(), true) << "applied and stored";
    }
}

TEST(ScheduleSettings, TheSameRepeatAgainChangesNothing) {
    WindowState state("ready");
    const Schedule weekly{.nightly = true, .repeats = Repeat::weekly, .weekday = 3};
    state.model().scheduling()->change(weekly);
    // Ten minutes before the present, so that a new stamp would show as a difference.
    state.model().scheduling()->saveNightlySince(WindowState::now().adding(-600));
    state.model().context()->defaults().remove("schedule");  // seeded: what follows stores nothing
    ViewScene scene(scheduleTab, setup(state));
    ChipMenu(scene, scene.item("repeatsChip")).pick("Every week");
    EXPECT_EQ(state.model().scheduling()->schedule(), weekly);
    EXPECT_EQ(state.model().scheduling()->nightlySince(), WindowState::now().adding(-600));
    // Unlike the layout chip of the Backup tab, which stores again when the current choice is
    // picked, this chip must leave the removed key absent.
    EXPECT_FALSE(state.model().context()->defaults().bytes("schedule").has_value()) << "not even stored";
}

TEST(ScheduleSettings, OnConnectRegistersTheLoginItemOnlyWhenOffAndBothOffClearsTheWait) {
    using Status = larkspur::LoginItem::Status;
    for (const Status status : {Status::off, Status::on, Status::needsApproval}) {
        SCOPED_TRACE(int(status));
        WindowState state("ready");
        orrery::test::RecordingCalls calls;
        // Set before the calls are handed to the model, and those before the scene is built, so
        // the click already meets this status.
        calls.loginStatus = status;
        state.model().services().desktop = calls.calls();
        ViewScene scene(scheduleTab, setup(state));
        click(scene.window(), scene.item("onConnectSwitch"));
        EXPECT_TRUE(state.model().scheduling()->schedule().onConnect);
        EXPECT_TRUE(scene.item("onConnectSwitch").property("checked").toBool());
        // One registration when the login item is off. When it is on or waits for approval no call
        // is made, so an answer still pending is not asked for again.
        EXPECT_EQ(calls.loginSets, status == Status::off ? std::vector<bool>{true} : std::vector<bool>{});
    }
    WindowState state("ready");
    state.model().scheduling()->change(Schedule{.onConnect = true, .nightly = true});
    // Puts a waiting nightly run in place by hand. Switching off the timed schedule must keep it
    // while on connect remains, and switching off on connect, the last of the two, must clear it.
    state.model().scheduling()->hold(RunPolicy::Trigger::nightly, RunPolicy::Wait{});
    ViewScene scene(scheduleTab, setup(state));
    click(scene.window(), scene.item("timedSwitch"));
    EXPECT_TRUE(state.model().scheduling()->waiting().has_value()) << "on connect is still on";
    click(scene.window(), scene.item("onConnectSwitch"));
    EXPECT_FALSE(state.model().scheduling()->schedule().isOn());
    EXPECT_FALSE(state.model().scheduling()->waiting().has_value());
}

// ---- Pictures

// Saves the tab's picture as settings-<name>, fitted to the tab, and checks that the tab
// and `pieces` show in it.
void picture(ViewScene& scene, const QString& name, const std::vector<QString>& pieces) {
    // Measures the tab once its content is known and makes the picture just as tall: the tab's top
    // of 12, its height and 18 below, so a tab 400 high gives 430.
    QQuickItem& tab = scene.item("tab");
    const int height = int(tab.y() + tab.height() + 18);
    scene.root().setHeight(height);
    scene.window().resize(640, height);
    // Lets the new size through to the items before the grab; otherwise the picture could show the
    // layout of the old height.
    scene.settle();
    const QImage image = scene.grab();
    // The checks here do not end the function, so the picture is saved even when one fails and can
    // be looked at.
    EXPECT_TRUE(larkspur::ui::test::notBlank(image)) << name.toStdString();
    EXPECT_TRUE(larkspur::ui::test::showsPiece(scene.window(), image, tab)) << name.toStdString();
    for (const QString& piece : pieces)
        EXPECT_TRUE(larkspur::ui::test::showsPiece(scene.window(), image, scene.item(piece)))
            << name.toStdString() << ": " << piece.toStdString();
    scene.save(image, "settings", "settings-" + name);
}

TEST(SettingsTabs, Pictures) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        {
            // Each picture has its own block, so its scene and state are gone before the next pair
            // is made.
            WindowState state("ready");
            ViewScene scene(backupTab, setup(state, dark));
            picture(scene, "backup-new", {"layoutChip", "hiddenSwitch"});
        }
        {
            WindowState state("ready");
            // Given before the scene is built, so the tab opens on a drive that already has a
            // record. The pieces leave out the layout chip, which is not offered then.
            ModelProbe(state.model()).setFacts(BackupModel::Facts{.info = BackupInfo::make("A1", LayoutKind::byDate)});
            ViewScene scene(backupTab, setup(state, dark));
            picture(scene, "backup-recorded", {"foldersRow"});
        }
        {
            WindowState state("ready");
            // A schedule is what brings up the cloud card and, with it, the switch for limited
            // networks that this picture must contain.
            state.model().scheduling()->change(Schedule{.nightly = true});
            ViewScene scene(backupTab, setup(state, dark));
            picture(scene, "backup-scheduled", {"cloudCard", "limitedSwitch"});
        }
        {
            WindowState state("no-drive");
            ViewScene scene(scheduleTab, setup(state, dark));
            picture(scene, "schedule-no-folder", {"needsFolder"});
        }
        // Pairs each repeat with a piece that belongs to it, such as the weekday chip for weekly,
        // so the picture is checked for the part that sets it apart.
        const std::vector<std::tuple<QString, Repeat, QString>> repeats{
            {"daily", Repeat::daily, "afterChip"},
            {"hourly", Repeat::hourly, "hourlyNote"},
            {"weekly", Repeat::weekly, "weekdayChip"},
            {"monthly", Repeat::monthly, "dayChip"},
        };
        for (const auto& [name, repeat, piece] : repeats) {
            WindowState state("ready");
            state.model().scheduling()->change(Schedule{.onConnect = true, .nightly = true, .hour = 2,
                                                           .repeats = repeat, .weekday = 2, .day = 1});
            ViewScene scene(scheduleTab, setup(state, dark));
            picture(scene, "schedule-" + name, {"timedSwitch", "repeatsChip", piece});
        }
    }
}

}  // namespace
}  // namespace orrery::views::test
