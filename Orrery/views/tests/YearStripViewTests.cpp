// The year strip over a seeded model: its boxes as the model's years fill, the check drawn
// in when a year completes during a run, the sweep after a check, a click that opens a
// year's folder, and its pictures.
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"

#include "LarkspurUI/Bump.h"
#include "LarkspurUI/KitImports.h"
#include "Orrery/model/FileUrl.h"
#include "testing/model/ModelProbe.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

// The QML modules are linked in statically. These imports pull in their plugins, without which the
// scene's `import Larkspur.UI` and `import Orrery.Views` would not resolve at run time.
Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)
Q_IMPORT_QML_PLUGIN(Orrery_ViewsPlugin)

namespace orrery::views::test {
namespace {

namespace ui = larkspur::ui::test;

// The comma expression makes the call during static initialisation, before the first test runs;
// the bool exists only to carry it.
const bool freshStart = (ui::freshStartPerTest(), true);

// A box is complete when its done items, with those landed in the current run, reach its items:
// year(2025, 40, 30, 10) lacks ten, and year(2024, 20, 20) is complete from the start.
YearBox year(int64_t year, int64_t items, int64_t done, int64_t copying = 0) {
    return YearBox{.year = year, .items = items, .done = done, .copying = copying};
}

// The counts come on top of each year's done items: with 30 of 40 done, {2025, 4} makes 34 and
// {2025, 10} makes the full 40. The run's own totals stay at 10 of 40 whatever the map holds, so
// two calls differ in nothing but the years.
RunProgress landing(std::map<int64_t, int64_t> landed) {
    return RunProgress{.sequence = 40, .phase = RunProgress::Phase::copying, .filesDone = 10, .filesTotal = 40,
                       .landedByYear = std::move(landed)};
}

// The strip `width` points wide over `model`, on the window's backdrop colour, in a shown
// window; `dark` switches the appearance.
class StripScene {
public:
    StripScene(BackupModel& model, int width, bool dark = false) {
        larkspur::ui::addKitImports(engine_);
        // Set before the item is created, because the strip's `model` binding looks the name up
        // then. The context does not own the model, so the caller's WindowState has to be declared
        // before the scene and outlive it.
        engine_.rootContext()->setContextProperty(QStringLiteral("stripModel"), &model);
        QQmlComponent component(&engine_);
        // The strip lies 16 in from the left and top, hence the 32 added to both sizes. The first
        // arg() fills both places marked %1, the second the appearance. The two accent properties
        // are there for accentHalfway() to read.
        component.setData(QStringLiteral(R"(
            import QtQuick
            import Larkspur.UI
            import Orrery.Views
            Item {
                id: root
                width: %1 + 32
                height: strip.height + 32
                Kit.appearance: %2 ? Kit.Dark : Kit.Light
                readonly property color accentTop: Kit.accentTop
                readonly property color accentBottom: Kit.accentBottom
                Rectangle { anchors.fill: parent; color: root.Kit.surface.windowBottom }
                YearStripView { id: strip; objectName: "strip"; x: 16; y: 16; width: %1; model: stripModel }
            })")
                              .arg(width)
                              .arg(dark ? "true" : "false")
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/YearStrip.qml")));
        // Creation is split so that the item is already in the window when it completes, and its
        // completion handlers find a window there.
        root_.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine_.rootContext())));
        // A constructor cannot use ASSERT, which returns from its function, so a scene that does
        // not load throws with the QML error and the test fails with that text.
        if (!root_) throw std::runtime_error(component.errorString().toStdString());
        root_->setParentItem(window_.contentItem());
        component.completeCreate();
        // The root's height follows from the strip's, which depends on the years and the columns,
        // so the window can take its size only after the item is complete.
        window_.resize(int(root_->width()), int(root_->height()));
        window_.show();
        settle();
    }

    QQuickWindow& window() { return window_; }
    QQuickItem& root() { return *root_; }
    // The item named `name`, or none.
    QQuickItem* find(const QString& name) { return ui::findItem(*root_, name); }
    // The box of `key` ("2024", "earlier", "none"); throws when it does not show.
    QQuickItem& box(const QString& key) { return named(QStringLiteral("year:") + key); }
    // Throws where find() gives null, so a missing item ends the test with its name and not with a
    // null dereference.
    QQuickItem& named(const QString& name) {
        QQuickItem* found = find(name);
        if (found == nullptr) throw std::runtime_error("no item " + name.toStdString());
        return *found;
    }
    // The keys of the boxes shown, in the grid's order as drawn.
    std::vector<QString> keys() {
        ui::grab(window_);  // lays the grid out as it is drawn
        // The points are stored turned round, y first, so that comparing x() and then y() sorts by
        // row and then by column. A box at x 116, y 0 is held as (0, 116) and comes before one at
        // x 0, y 60, held as (60, 0). The order of childItems() need not be the order on screen.
        std::vector<std::pair<QPointF, QString>> placed;
        for (QQuickItem* child : named(QStringLiteral("grid")).childItems())
            if (child->objectName().startsWith(QStringLiteral("year:")))
                placed.emplace_back(QPointF(child->y(), child->x()), child->objectName().mid(5));
        std::ranges::sort(placed, [](const auto& a, const auto& b) {
            return std::pair(a.first.x(), a.first.y()) < std::pair(b.first.x(), b.first.y());
        });
        std::vector<QString> all;
        for (const auto& [at, key] : placed) all.push_back(key);
        return all;
    }
    // The window as drawn now, at the scene's size.
    QImage picture() {
        // Years or widths changed since the constructor can have changed the strip's height, so
        // the window is fitted again before it is drawn; otherwise a grown strip would be cut off.
        window_.resize(int(root_->width()), int(root_->height()));
        settle();
        return ui::grab(window_);
    }
    // The accent's gradient halfway down: what a probe through the middle of a fill lands on.
    QColor accentHalfway() {
        const QColor top = root_->property("accentTop").value<QColor>();
        const QColor bottom = root_->property("accentBottom").value<QColor>();
        return QColor::fromRgbF((top.redF() + bottom.redF()) / 2, (top.greenF() + bottom.greenF()) / 2,
                                (top.blueF() + bottom.blueF()) / 2);
    }
    // Lets the hub's announcements and the layout run.
    void settle() {
        // More than one turn, because work handled in one can queue more for the next, as when an
        // announcement changes the boxes and these then need a layout. This waits for events, not
        // for time: a running animation need not be over afterwards.
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
    }
    // A click of the left button at the centre of `item`. (QTest's clicks read the
    // application as a QApplication, which a views test does not make.)
    void click(QQuickItem& item) {
        ui::grab(window_);  // lays the grid out, so that the item is where it is drawn
        const QPointF at = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
        // Both events go straight to the window and are handled before sendEvent returns. The
        // release names the left button as the one that changed but has no button still down,
        // which is how Qt describes the state after a release.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, at, window_.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window_, &event);
        }
        settle();
    }

private:
    // The order of the members matters. The application must exist before the engine and the
    // window are made, and the root item, declared last, is destroyed first, while its window and
    // engine are still there. The window's content item is only its visual parent, so the
    // unique_ptr is what deletes it.
    QGuiApplication& application_ = viewsApplication();
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
};

// The times the item's bump left its rest.
struct BumpCount {
    explicit BumpCount(QQuickItem& item)
        : bump(qobject_cast<larkspur::ui::Bump*>(qmlAttachedPropertiesObject<larkspur::ui::Bump>(&item, false))) {
        if (bump == nullptr) throw std::runtime_error("the item has no bump");
        QObject::connect(bump, &larkspur::ui::Bump::valueChanged, [this] {
            // Only the first value above 1 after a rest counts: 1, 1.01, 1.025, 1.01, 1 is one
            // pulse, however many values are reported on the way. A second pulse needs a return to
            // exactly 1 first.
            if (bump->value() > 1 && resting) ++pulses;
            resting = bump->value() == 1;
            largest = std::max(largest, bump->value());
        });
    }
    larkspur::ui::Bump* bump;
    // Starts as true, so the counter has to be made while the bump is at rest; made in the middle
    // of a bump, it would count that one too.
    bool resting = true;
    int pulses = 0;
    double largest = 1;
};

// Here it is enough that the item exists, visible or not, while the still check below must also be
// visible.
bool drawsCheckIn(StripScene& scene, const QString& key) {
    return ui::findItem(scene.box(key), QStringLiteral("checkDraw")) != nullptr;
}
bool showsStillCheck(StripScene& scene, const QString& key) {
    QQuickItem* still = ui::findItem(scene.box(key), QStringLiteral("check"));
    return still != nullptr && still->isVisible();
}

TEST(YearStripView, ABoxCompletingDuringARunDrawsItsCheckAndBumpsOnceWhileACompleteOneStaysStill) {
    WindowState state("ready");
    ModelProbe probe(state.model());
    state.model().library()->showYears({year(2025, 40, 30, 10), year(2024, 20, 20), year(2023, 8, 2, 6)});
    // The run is under way before the scene is made, with 2025 at 30 + 4 = 34 of 40. The box thus
    // starts out incomplete and is seen to complete later, while 2024 is complete from the first
    // drawing and must not be animated.
    probe.setProgress(landing({{2025, 4}}));
    StripScene scene(state.model(), 460);
    ui::StepClock clock;
    ASSERT_EQ(scene.keys(), (std::vector<QString>{"2025", "2024", "2023"}));
    QQuickItem& box2025 = scene.box("2025");
    BumpCount bumps(*ui::findItem(box2025, QStringLiteral("face")));
    EXPECT_FALSE(ui::findItem(box2025, QStringLiteral("mark"))->isVisible());
    EXPECT_TRUE(showsStillCheck(scene, "2024"));

    probe.setProgress(landing({{2025, 10}, {2023, 1}}));  // 2025 is complete now
    scene.settle();
    clock.settle();
    EXPECT_TRUE(drawsCheckIn(scene, "2025"));
    EXPECT_FALSE(drawsCheckIn(scene, "2024"));
    EXPECT_TRUE(showsStillCheck(scene, "2024"));
    // Thirty steps of 20 ms make 600 ms, enough for the bump to rise and come back to 1. One large
    // step could jump over the peak, and the counter would miss it.
    for (int step = 0; step < 30; ++step) clock.advance(20);
    EXPECT_EQ(bumps.pulses, 1);
    // The peak is sampled every 20 ms, so the largest value seen can lie a little beside the true
    // one.
    EXPECT_NEAR(bumps.largest, 1.025, 0.002);
    EXPECT_EQ(bumps.bump->value(), 1);

    // More files land elsewhere and the run ends, its landed files kept in the years as the
    // model keeps them: the drawn check stays, with no bump again.
    probe.setProgress(landing({{2025, 10}, {2023, 3}}));
    // The landed files move into the done counts, 30 + 10 = 40 for 2025 and 2 + 3 = 5 for 2023,
    // before the run is cleared. Until the next line the ten of 2025 stand both in its done items
    // and in the run's map, and this must not count as completing once more.
    state.model().library()->showYears({year(2025, 40, 40), year(2024, 20, 20), year(2023, 8, 5, 3)});
    probe.setProgress(std::nullopt);
    scene.settle();
    for (int step = 0; step < 30; ++step) clock.advance(20);
    EXPECT_TRUE(ui::findItem(box2025, QStringLiteral("mark"))->isVisible());
    EXPECT_TRUE(drawsCheckIn(scene, "2025"));
    EXPECT_EQ(bumps.pulses, 1);
}

TEST(YearStripView, AYearKeepsItsBoxAsTheStripNarrowsAndNoBoxShowsWithoutAWidth) {
    WindowState state("ready");
    std::vector<YearBox> years;
    for (int64_t y = 2025; y > 2019; --y) years.push_back(year(y, 10, 10));
    state.model().library()->showYears(years);
    StripScene scene(state.model(), 460);  // four columns, two rows: room for all six
    ASSERT_EQ(scene.keys(), (std::vector<QString>{"2025", "2024", "2023", "2022", "2021", "2020"}));
    QQuickItem* newest = &scene.box("2025");
    QQuickItem& strip = scene.named(QStringLiteral("strip"));
    // At 220 the grid has two columns: two boxes of 104 leave 12 for the gap between them. Four
    // boxes are shown, so three years keep their own and 2022, 2021 and 2020 fold into "earlier".
    strip.setWidth(220);
    scene.settle();
    EXPECT_EQ(scene.keys(), (std::vector<QString>{"2025", "2024", "2023", "earlier"}));
    // Compares addresses, not keys: the box has to be the same item as before. One made anew would
    // lose what it holds, such as a check already drawn in.
    EXPECT_EQ(&scene.box("2025"), newest);
    EXPECT_EQ(scene.box("2024").width(), 104);
    strip.setWidth(0);
    scene.settle();
    EXPECT_TRUE(scene.keys().empty());
}

TEST(YearStripView, ABoxCompletingWithNoRunShowsTheStillCheck) {
    WindowState state("ready");
    ModelProbe probe(state.model());
    state.model().library()->showYears({year(2025, 40, 30, 10), year(2024, 20, 19, 1)});
    StripScene scene(state.model(), 460);
    // The same step from 30 to 40 of 40 as in the test above, but with no progress set, so there
    // is no run to animate and the box goes straight to its still check. 2024 stays one short.
    state.model().library()->showYears({year(2025, 40, 40), year(2024, 20, 19, 1)});
    scene.settle();
    EXPECT_FALSE(drawsCheckIn(scene, "2025"));
    EXPECT_TRUE(showsStillCheck(scene, "2025"));
}

TEST(YearStripView, EachFinishedCheckSweepsTheGridOnce) {
    WindowState state("ready");
    ModelProbe probe(state.model());
    state.model().library()->showYears({year(2025, 40, 40), year(2024, 20, 20)});
    StripScene scene(state.model(), 460);
    ui::StepClock clock;
    QQuickItem& shimmer = scene.named(QStringLiteral("shimmer"));
    // The sweep is found by name as a plain QObject, so its signal is named by text; there is no
    // C++ type here to take a member pointer from.
    QSignalSpy sweeps(shimmer.findChild<QObject*>(QStringLiteral("sweep")), SIGNAL(started()));
    clock.settle();
    // Opening the strip over complete years must not sweep by itself; a sweep answers a rise in
    // the number of checks done.
    EXPECT_EQ(sweeps.count(), 0);
    probe.setChecksDone(1);
    scene.settle();
    clock.settle();
    EXPECT_EQ(sweeps.count(), 1);
    probe.setChecksDone(1);  // told again, unchanged
    scene.settle();
    clock.settle();
    EXPECT_EQ(sweeps.count(), 1);
    probe.setChecksDone(2);
    scene.settle();
    clock.settle();
    EXPECT_EQ(sweeps.count(), 2);
    // The sweep lies over the grid and leaves the clicks to the boxes.
    EXPECT_EQ(shimmer.width(), scene.named(QStringLiteral("grid")).width());
    EXPECT_FALSE(shimmer.acceptedMouseButtons());
}

TEST(YearStripView, AClickOpensTheFolderOfTheBoxThatOpens) {
    WindowState state("ready");
    // The folders are really made on disk, for 2023 too. Its box has nothing done, so the click
    // that opens nothing below shows that the count decides, not whether the folder exists.
    const std::filesystem::path backup = *state.model().drive()->destination();
    std::filesystem::create_directories(backup / "2024");
    std::filesystem::create_directories(backup / "2023");
    ModelProbe probe(state.model());
    std::vector<YearBox> years{year(2024, 20, 20), year(2023, 8, 0, 8)};
    // Six more years, 2022 to 2017. With two columns 2022 still has its own box, and 2021 to 2017
    // fold into "earlier".
    for (int64_t y = 2022; y > 2016; --y) years.push_back(year(y, 5, 5));
    state.model().library()->showYears(years);
    StripScene scene(state.model(), 220);  // two columns: four boxes, the older years folded
    ASSERT_EQ(scene.keys(), (std::vector<QString>{"2024", "2023", "2022", "earlier"}));
    // A reference to the record the state keeps of opened addresses. It is cleared between the
    // clicks so that each expectation sees its own click alone.
    auto& opened = state.calls().opened;

    scene.click(scene.box("2024"));
    EXPECT_EQ(opened, std::vector<larkspur::Url>{FileUrl::of(backup / "2024")});
    opened.clear();
    scene.click(scene.box("2023"));  // nothing of 2023 on the drive yet
    EXPECT_TRUE(opened.empty());
    scene.click(scene.box("earlier"));
    // The folded box stands for several years, so it opens the backup folder that holds them all
    // and not the folder of one year.
    EXPECT_EQ(opened, std::vector<larkspur::Url>{FileUrl::of(backup)});

    // Without a verdict on the drive no box opens.
    opened.clear();
    probe.setDriveUse(std::nullopt);
    scene.settle();
    scene.click(scene.box("2024"));
    EXPECT_TRUE(opened.empty());
}

TEST(YearStripView, AssistiveTechnologiesReadABoxAsOneElementOrAsAButtonWithItsHint) {
    WindowState state("ready");
    ModelProbe probe(state.model());
    // Three kinds of box: 2019 has items on the drive and opens, 2018 has none yet and is plain
    // text, and the last has no year, which gives it the key "none".
    state.model().library()->showYears({year(2019, 120, 40, 80), year(2018, 10, 0, 10), YearBox{.items = 3, .done = 1}});
    // A run in which nothing has landed, so the numbers read out are the done counts as they are:
    // 40, 0 and 1.
    probe.setProgress(landing({}));
    StripScene scene(state.model(), 460);
    const struct {
        const char* key;
        QAccessible::Role role;
        const char* name;
        const char* hint;
    } cases[] = {
        {"2019", QAccessible::Button, "2019, 120 items, 40 on Photos Drive, copying now",
         "Opens this year's folder in the file manager"},
        {"2018", QAccessible::StaticText, "2018, 10 items, 0 on Photos Drive, copying now", ""},
        {"none", QAccessible::Button, "No date, 3 items, 1 on Photos Drive", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QQuickItem& box = scene.box(c.key);
        QQuickItem& button = *ui::findItem(box, QStringLiteral("button"));
        // A box that opens is read through the button inside it, one that does not through the box
        // itself, so the role expected also picks the item to ask.
        QAccessibleInterface* read =
            QAccessible::queryAccessibleInterface(c.role == QAccessible::Button ? static_cast<QObject*>(&button) : &box);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), c.role);
        EXPECT_EQ(read->text(QAccessible::Name).toStdString(), c.name);
        EXPECT_EQ(read->text(QAccessible::Description).toStdString(), c.hint);
    }
    // The window reads one element per box: its texts and progress line are not read on
    // their own.
    std::vector<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(&scene.window())};
    ASSERT_NE(pending[0], nullptr);
    std::vector<std::string> read;
    while (!pending.empty()) {
        QAccessibleInterface* at = pending.back();
        pending.pop_back();
        EXPECT_NE(at->role(), QAccessible::ProgressBar);
        if (!at->text(QAccessible::Name).isEmpty()) read.push_back(at->text(QAccessible::Name).toStdString());
        for (int child = 0; child < at->childCount(); ++child) pending.push_back(at->child(child));
    }
    // The stack takes the last child first, so the names do not come in reading order; sorted,
    // they can be compared whatever the order of the boxes.
    std::ranges::sort(read);
    EXPECT_EQ(read, (std::vector<std::string>{"2018, 10 items, 0 on Photos Drive, copying now",
                                              "2019, 120 items, 40 on Photos Drive, copying now",
                                              "No date, 3 items, 1 on Photos Drive"}));
}


// Saves the picture as screenshots/year-strip/<dark|light>/<name>.png.
void keep(const QImage& image, bool dark, const char* name) {
    // Saved before it is checked, so that a blank picture can still be looked at after the
    // failure. The check is an EXPECT, and the remaining pictures are made all the same.
    ui::save(image, dark ? QStringLiteral("year-strip/dark") : QStringLiteral("year-strip/light"), QString::fromLatin1(name));
    EXPECT_TRUE(ui::notBlank(image)) << name;
}

// The named item must exist in the box, as the result is used without a null check. An item
// without a `text` property gives an empty string.
QString textOf(QQuickItem& box, const char* name) { return ui::findItem(box, QString::fromLatin1(name))->property("text").toString(); }

TEST(YearStripView, Pictures) {
    // Each block below makes its own state and scene, so no run, check count or animation carries
    // over from one picture to the next.
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        {
            WindowState state("ready");
            state.model().library()->showYears({year(2025, 120, 120), year(2024, 80, 80), year(2023, 45, 45)});
            StripScene scene(state.model(), 460, dark);
            const QImage image = scene.picture();
            keep(image, dark, "years-idle-complete");
            EXPECT_TRUE(ui::showsPiece(scene.window(), image, *ui::findItem(scene.box("2024"), QStringLiteral("check"))));
        }
        {
            WindowState state("ready");
            ModelProbe probe(state.model());
            // With the thirty landed, 2025 stands at 30 + 30 = 60 of 120, so its line is half
            // full. 2024 and 2022 are complete and quiet.
            state.model().library()->showYears({year(2025, 120, 30, 90), year(2024, 80, 80), year(2023, 45, 20, 25), year(2022, 60, 60)});
            probe.setProgress(landing({{2025, 30}}));
            StripScene scene(state.model(), 460, dark);
            const QImage image = scene.picture();
            keep(image, dark, "years-running-partial");
            // The partly done box's progress line is lit with the accent; a quiet box's
            // check shows, in the tertiary ink.
            QQuickItem& fill = *ui::findItem(*ui::findItem(scene.box("2025"), QStringLiteral("progress")), QStringLiteral("fill"));
            // Makes sure there is a real stretch of fill under the point probed next; on an empty
            // line the colour would say nothing about the accent.
            EXPECT_GT(fill.width(), 10);
            EXPECT_TRUE(ui::sameColour(ui::probe(image, fill.mapToScene(QPointF(fill.width() / 2, 0.5))), scene.accentHalfway(), 40));
            // A complete box still has its progress item, only fully transparent, so the test asks
            // for its opacity and not whether it exists.
            EXPECT_EQ(ui::findItem(scene.box("2024"), QStringLiteral("progress"))->opacity(), 0);
            EXPECT_TRUE(ui::showsPiece(scene.window(), image, *ui::findItem(scene.box("2022"), QStringLiteral("check"))));
        }
        {
            WindowState state("ready");
            ModelProbe probe(state.model());
            state.model().library()->showYears({year(2025, 40, 30, 10), year(2024, 80, 80), year(2023, 45, 20, 25)});
            probe.setProgress(landing({}));
            StripScene scene(state.model(), 460, dark);
            ui::StepClock clock;
            // The last ten land only after the scene and the clock are there, since a year must
            // complete before the strip's eyes, 30 + 10 = 40, to have its check drawn in.
            probe.setProgress(landing({{2025, 10}}));
            scene.settle();
            clock.settle();
            // Stops 200 ms into the drawing. A longer step could finish it, and the picture would
            // show a settled check.
            clock.advance(200);
            QQuickItem& drawing = *ui::findItem(scene.box("2025"), QStringLiteral("checkDraw"));
            EXPECT_FALSE(drawing.property("isSettled").toBool());  // still drawing in
            keep(scene.picture(), dark, "years-completing");
        }
        {
            WindowState state("ready");
            std::vector<YearBox> years;
            // Nine years, 2025 to 2017, with 2025 alone unfinished at 12 of 30. The undated box
            // takes one of the four places, which leaves 2025 and 2024 their own and folds the
            // seven from 2023 to 2017: 7 x 30 = 210 items.
            for (int64_t y = 2025; y > 2016; --y) years.push_back(year(y, 30, y == 2025 ? 12 : 30));
            years.push_back(YearBox{.items = 7, .done = 7});
            state.model().library()->showYears(years);
            StripScene scene(state.model(), 220, dark);
            EXPECT_EQ(scene.keys(), (std::vector<QString>{"2025", "2024", "earlier", "none"}));
            EXPECT_EQ(textOf(scene.box("earlier"), "title"), "Up to 2023");
            EXPECT_EQ(textOf(scene.box("earlier"), "items"), "210 items");
            EXPECT_EQ(textOf(scene.box("none"), "title"), "No date");
            keep(scene.picture(), dark, "years-folded-undated");
        }
        {
            WindowState state("ready");
            ModelProbe probe(state.model());
            state.model().library()->showYears({year(2025, 120, 120), year(2024, 80, 80), year(2023, 45, 45)});
            StripScene scene(state.model(), 460, dark);
            ui::StepClock clock;
            QQuickItem& band = scene.named(QStringLiteral("band"));
            probe.setChecksDone(1);
            scene.settle();
            clock.settle();
            // Stops the sweep halfway, where the band's centre should lie at the 16 of margin plus
            // half the strip's width: 16 + 230 = 246.
            clock.advance(225);
            const QImage image = scene.picture();
            keep(image, dark, "years-shimmer");
            // Halfway through, the band lies over the middle of the grid and lightens it.
            const QPointF middle = band.mapToScene(QPointF(band.width() / 2, 20));
            EXPECT_NEAR(middle.x(), 16 + 460 / 2.0, 2);
            // Takes the sweep past its end, so that the second picture shows the same spot without
            // the band, to compare its lightness with.
            clock.advance(400);
            EXPECT_GT(ui::probe(image, middle).lightness(), ui::probe(scene.picture(), middle).lightness());
        }
    }
}

}  // namespace
}  // namespace orrery::views::test
