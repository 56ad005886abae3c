// The hero band on Qt's offscreen platform, its animations on a hand-stepped clock: the
// headline of every step, the drawing of every lamp, what moves and for how long, and the
// pictures (screenshots/hero-dark and hero-light in the build folder).
#include "Orrery/views/SceneCloudPath.h"
#include "Orrery/views/SceneFromQml.h"
#include "Orrery/views/SceneValue.h"

#include "LarkspurUI/KitImports.h"
#include "Orrery/model/ModelValues.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "OrreryCore/texts/WordsHero.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include <QAccessible>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Feeds scenes to the QML SceneBand and reads the outcome from items found by objectName, from
// sampled pixels and from saved images. A Band object owns the engine, window and QML root, and
// show() swaps the scene on that root as the running window would. Time moves through a StepClock:
// settle() lets a change reach the items, then advance() runs the animations by exact
// milliseconds, so a check placed before settle() would meet the old state. The closing tests go
// without Band and call sceneFromQml, SceneValue and sceneCloudPath directly. The two imports
// reference the statically linked QML modules, without which the imports in the QML text could not
// be resolved.
Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)
Q_IMPORT_QML_PLUGIN(Orrery_ViewsPlugin)

namespace orrery::views::test {
namespace {

using Lamp = SteadScene::Lamp;
using Step = SteadScene::Step;
using larkspur::ui::test::findItem;

// The band on the window's backdrop, as the cards column shows it.
constexpr const char* bandScene = R"(
import QtQuick
import Larkspur.UI
import Orrery.Views
Item {
    id: root
    width: 600
    height: 100
    property bool dark: false
    property bool reduce: false
    property var scene
    property int play: 0
    readonly property color accent: Kit.accentTop
    readonly property color danger: Kit.ink.danger
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.reduceMotionOverride: reduce
    Backdrop { anchors.fill: parent }
    SceneBand {
        objectName: "band"
        x: 12
        y: 12
        width: root.width - 24
        scene: root.scene
        play: root.play
        restFor: 12
    }
}
)";

// A run in progress out of 10 items, 3 done unless told otherwise. `streams` is apart from
// `running`, so a test can hold the packets still and keep the same headline and lamp.
SteadScene copying(int64_t done = 3, bool streams = true) {
    return {.step = {Step::Copying{.done = done, .total = 10, .drive = "Stick"}},
            .streams = streams, .lamp = Lamp::on, .running = true};
}
// Leaves `running` at its default. The glow test depends on that, since it later sets `running` on
// a copy and expects the glow to be switched off.
SteadScene finished() { return {.step = {Step::Done{.total = 10, .drive = "Stick"}}, .lamp = Lamp::done}; }
SteadScene stopped() { return {.step = {Step::Stopped{}}, .lamp = Lamp::problem}; }

// Member order carries the lifetimes: the application reference is set up first, then the engine
// and the window, and the root item comes last so that it is destroyed before the window that
// shows it and the engine that made it.
class Band {
public:
    // Creates the root in two stages. Between beginCreate and completeCreate the item exists but
    // its completion handlers have not run, so `reduce` and the first scene are in place before
    // the band completes. The band thus opens on `first` and does not see it as a change from an
    // empty scene, which matters to the tests of the drawn check.
    explicit Band(const SteadScene& first, bool reduce = false) {
        larkspur::ui::addKitImports(engine_);
        QQmlComponent component(&engine_);
        component.setData(bandScene, QUrl(QStringLiteral("qrc:/test/Band.qml")));
        root_.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine_.rootContext())));
        // Null when the QML fails to compile or its root is no item. The exception carries the
        // component's error text into the test report.
        if (!root_) throw std::runtime_error(component.errorString().toStdString());
        root_->setProperty("reduce", reduce);
        root_->setProperty("scene", qml::toQml(first));
        root_->setParentItem(window_.contentItem());
        component.completeCreate();
        window_.resize(int(root_->width()), int(root_->height()));
        window_.show();
    }

    // Replaces the scene as a whole; the binding in bandScene hands it on to the band. Callers
    // settle the clock before they look at the items.
    void show(const SteadScene& scene) { root_->setProperty("scene", qml::toQml(scene)); }
    // Throws on an unknown name, so a renamed item fails the test with that name in the message
    // and callers can use the reference without a null check.
    QQuickItem& item(const char* name) {
        QQuickItem* found = findItem(*root_, QString::fromLatin1(name));
        if (found == nullptr) throw std::runtime_error(std::string("no item ") + name);
        return *found;
    }
    QObject& value() { return *item("art").property("value").value<QObject*>(); }
    // The words the headline shows, in order, joined by spaces.
    std::string shownWords() {
        // Collects the word items alone, since `words` may hold other children too, and puts them
        // in reading order before joining their texts.
        std::vector<QQuickItem*> words;
        for (QQuickItem* child : item("words").childItems())
            if (child->objectName() == QLatin1String("word")) words.push_back(child);
        // Child order need not be reading order, so position decides: the higher line first, then
        // left to right. Words at (40, 0), (0, 20) and (0, 0) come out as (0, 0), (40, 0), (0,
        // 20). Words on one line must have exactly equal y for x to count.
        std::sort(words.begin(), words.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        std::string shown;
        for (QQuickItem* word : words) {
            if (!shown.empty()) shown += ' ';
            shown += word->property("text").toString().toStdString();
        }
        return shown;
    }
    // Reads `accent` or `danger` from the root, which binds them to the Kit, so the expected
    // colour follows the `dark` property and needs no table of its own here.
    QColor colour(const char* name) { return root_->property(name).value<QColor>(); }
    QQuickItem& root() { return *root_; }
    QQuickWindow& window() { return window_; }
    QImage grab() { return larkspur::ui::test::grab(window_); }

private:
    // Initialised ahead of the engine and the window because Qt's GUI objects need the application
    // object to exist first.
    QGuiApplication& application_ = viewsApplication();
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
};

// Every item named `name` at or below `root`, in the item tree.
void collect(QQuickItem& root, const QString& name, std::vector<QQuickItem*>& found) {
    // Walks depth first and appends to `found` without clearing it, a parent before its
    // descendants. The name is tested on children, so `root` itself is not added.
    for (QQuickItem* child : root.childItems()) {
        if (child->objectName() == name) found.push_back(child);
        collect(*child, name, found);
    }
}

// Gives false both when there is no `host` below the item and when the host reports itself
// detached, so callers need not tell an unloaded glow from a stopped one.
bool attached(QQuickItem& under) {
    QQuickItem* host = findItem(under, QStringLiteral("host"));
    return host != nullptr && host->property("attached").toBool();
}

// Every step, in its declared order, with the lamp it comes with.
std::vector<SteadScene> everyStep() {
    // One flag sets both `running` and `streams`, so the two running steps, Copying and Starting,
    // also stream.
    const auto at = [](Step::Case step, Lamp lamp, bool running = false) {
        return SteadScene{.step = {std::move(step)}, .streams = running, .lamp = lamp, .running = running};
    };
    return {at(Step::PlugIn{"Stick"}, Lamp::off),
            at(Step::BacksUpTo{"Stick"}, Lamp::on),
            at(Step::NeedsLook{4}, Lamp::problem),
            at(Step::Ready{.photos = 1200, .videos = 0}, Lamp::on),
            at(Step::Copying{.done = 1234, .total = 5000, .drive = "Stick"}, Lamp::on, true),
            at(Step::Done{.total = 5000, .drive = "Stick"}, Lamp::done),
            at(Step::AllowAccess{}, Lamp::off),
            at(Step::AccessOff{}, Lamp::off),
            at(Step::ChooseDrive{}, Lamp::off),
            at(Step::AnotherDrive{}, Lamp::off),
            at(Step::AccessRestricted{}, Lamp::off),
            at(Step::Stopped{}, Lamp::problem),
            at(Step::Empty{}, Lamp::off),
            at(Step::Starting{}, Lamp::on, true)};
}

TEST(SceneBand, EveryStepReadsItsHeadlineAndIsDrawnDarkAndLight) {
    const std::vector<SteadScene> scenes = everyStep();
    // Compares the list with the number of alternatives in the step variant: a case added there
    // without an entry in everyStep() stops the test here instead of going undrawn.
    ASSERT_EQ(scenes.size(), std::variant_size_v<Step::Case>);
    for (const bool dark : {true, false}) {
        // Reduced motion makes a new headline replace the old at once. One band per appearance
        // goes through the whole list, so each scene after the first is met as a change.
        Band band(scenes.front(), /*reduce=*/true);
        band.root().setProperty("dark", dark);
        larkspur::ui::test::StepClock clock;
        for (const SteadScene& scene : scenes) {
            const std::string name(scene.step.caseName());
            SCOPED_TRACE(name);
            band.show(scene);
            clock.settle();
            clock.advance(1000);  // a drawn check at its end
            const std::string headline = Words::hero(scene.step);
            EXPECT_EQ(band.item("headline").property("text").toString().toStdString(), headline);
            // The property holds the headline as one string, while shownWords() gathers it from
            // the separate word items. Checking both catches a layout that loses or reorders
            // words.
            EXPECT_EQ(band.shownWords(), headline);
            const QImage image = band.grab();
            EXPECT_TRUE(larkspur::ui::test::notBlank(image));
            larkspur::ui::test::save(image, dark ? "hero-dark" : "hero-light", QString::fromStdString("hero-" + name));
        }
    }
}

TEST(SceneBand, TheHeadlineWrapsAndShowsDriveNamesAsTheyAre) {
    // The markup and the ampersand are part of the drive's name. The word items must carry them
    // literally, so the comparison below fails if a tag is interpreted or an escape is added.
    const SteadScene scene{.step = {Step::PlugIn{"<b>My</b> & Very Long Travel Drive Named After The Summer"}}};
    Band band(scene);
    larkspur::ui::test::StepClock clock;
    clock.settle();
    EXPECT_EQ(band.shownWords(), Words::hero(scene.step));
    QQuickItem& headline = band.item("headline");
    // More than one line, all of it within the band.
    EXPECT_GT(headline.height(), 40);
    QQuickItem& words = band.item("words");
    // Checks the right edge of each child against the headline's width, with half a unit of slack
    // for fractional text widths.
    for (QQuickItem* word : words.childItems()) EXPECT_LE(word->x() + word->width(), headline.width() + 0.5);
    EXPECT_FALSE(band.item("whole").isVisible());

    // A name too long for any line breaks anywhere, as plain text.
    const SteadScene longName{.step = {Step::PlugIn{std::string(80, 'W') + "<i>x</i>"}}};
    band.show(longName);
    clock.settle();
    // This band runs with full motion, so the second lets the change of text play out. Another
    // test finds the old text gone 650 ms after such a change.
    clock.advance(1000);
    QQuickItem& whole = band.item("whole");
    EXPECT_TRUE(whole.isVisible());
    EXPECT_EQ(whole.property("text").toString().toStdString(), Words::hero(longName.step));
    // Left to detect the format itself, a QML Text could take <i>x</i> for markup. The plain
    // format keeps the tags as characters.
    EXPECT_EQ(whole.property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_GT(whole.property("lineCount").toInt(), 2);
    EXPECT_LE(whole.property("contentWidth").toDouble(), headline.width() + 0.5);
    EXPECT_GE(headline.height(), whole.height());
    // Going back to a name that does wrap shows that the fallback item is left again and does not
    // stay once used.
    band.show(scene);
    clock.settle();
    EXPECT_FALSE(whole.isVisible());

    // Read out as one heading.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&headline);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Heading);
    EXPECT_EQ(access->text(QAccessible::Name).toStdString(), Words::hero(scene.step));
}

TEST(SceneBand, EachLampIsDrawnAndTheDotTakesItsColour) {
    for (const bool dark : {true, false}) {
        for (const Lamp lamp : {Lamp::off, Lamp::on, Lamp::done, Lamp::problem}) {
            const SteadScene scene{.step = {Step::BacksUpTo{"Stick"}}, .lamp = lamp};
            // A new band for each lamp makes it the opening state. Lamp::done therefore shows the
            // still badge, with no run before it whose end could be drawn in.
            Band band(scene, /*reduce=*/true);
            band.root().setProperty("dark", dark);
            larkspur::ui::test::StepClock clock;
            clock.settle();
            const QImage image = band.grab();
            const std::string name(qml::toQml(lamp).toString().toStdString());
            SCOPED_TRACE(name);
            larkspur::ui::test::save(image, dark ? "hero-dark" : "hero-light", QString::fromStdString("hero-lamp-" + name));
            QQuickItem& dot = band.item("lampDot");
            // Samples the picture at the dot and allows a difference of 4 from the Kit's colour.
            // The done lamp has no dot to sample, and for the off lamp just the visibility is
            // checked.
            if (lamp == Lamp::problem) {
                EXPECT_TRUE(larkspur::ui::test::sameColour(larkspur::ui::test::probe(image, dot), band.colour("danger"), 4));
            }
            if (lamp == Lamp::on) {
                EXPECT_TRUE(larkspur::ui::test::sameColour(larkspur::ui::test::probe(image, dot), band.colour("accent"), 4));
            }
            EXPECT_EQ(dot.isVisible(), lamp != Lamp::done);
            EXPECT_EQ(band.item("stillBadge").isVisible(), lamp == Lamp::done);
        }
    }
}

TEST(SceneBand, PacketsStandStillWhileTheSceneDoesNotStream) {
    Band band(copying(3, /*streams=*/false));
    larkspur::ui::test::StepClock clock;
    clock.settle();
    // Half a second would carry a streaming scene 10 points along, so a phase of exactly 0 shows
    // that the animation is held and not merely slow.
    clock.advance(500);
    EXPECT_EQ(band.item("packets").property("phase").toDouble(), 0);
    EXPECT_EQ(band.item("highlight").property("phase").toDouble(), 0);
}

TEST(SceneBand, PacketsFlowWhileTheSceneStreams) {
    Band band(copying(3, /*streams=*/true));
    larkspur::ui::test::StepClock clock;
    clock.settle();
    QQuickItem& packets = band.item("packets");
    clock.advance(500);
    // 20 points a second, held at whole frames: 10 points along after half a second.
    EXPECT_NEAR(packets.property("phase").toDouble(), -10, 1e-6);
    EXPECT_NEAR(band.item("highlight").property("phase").toDouble(), -10, 1e-6);
    for (const bool dark : {true, false}) {
        band.root().setProperty("dark", dark);
        // Advancing by 0 lets the new appearance through without moving the animation. Both
        // pictures therefore show the packets at the same place, which the check of the phase
        // after the loop confirms.
        clock.advance(0);
        larkspur::ui::test::save(band.grab(), dark ? "hero-dark" : "hero-light", "hero-copying-running");
    }
    EXPECT_NEAR(packets.property("phase").toDouble(), -10, 1e-6) << "drawn at 0.5 s";
    // They stand still again, at the start, once the scene stops streaming.
    band.show(copying(3, /*streams=*/false));
    clock.settle();
    EXPECT_EQ(packets.property("phase").toDouble(), 0);
}

TEST(SceneBand, APacketOnTheCurveHasTheAccentWhenLit) {
    for (const bool dark : {true, false}) {
        // Without streaming the phase stays 0, so the second packet lies at a known stretch of the
        // path and one point can be sampled for it.
        Band band(copying(3, /*streams=*/false));
        band.root().setProperty("dark", dark);
        larkspur::ui::test::StepClock clock;
        clock.settle();
        // The middle of the second packet (22 to 30 points along the still path), a point
        // below the line so that the highlight above it is not met.
        QPainterPath path;
        path.moveTo(74, 28);
        path.quadTo(110, 0, 138, 32);
        // pointAtPercent takes the curve's own parameter, which does not grow evenly with length
        // on a quadratic curve. percentAtLength turns 26 points, the middle of 22 and 30, into
        // that parameter.
        const QPointF onCurve = path.pointAtPercent(path.percentAtLength(26));
        const QQuickItem& art = band.item("art");
        const QPointF at = art.mapToScene(onCurve + QPointF(0, 1));
        EXPECT_TRUE(larkspur::ui::test::sameColour(larkspur::ui::test::probe(band.grab(), at), band.colour("accent"), 6));
        // Not lit: the packets are no longer in the accent.
        band.show(SteadScene{.step = {Step::Stopped{}}, .lamp = Lamp::problem});
        clock.settle();
        // The tolerance is 30 here against 6 above: a colour merely close to the accent would
        // still count as the same and fail, so the unlit packets must differ clearly.
        EXPECT_FALSE(larkspur::ui::test::sameColour(larkspur::ui::test::probe(band.grab(), at), band.colour("accent"), 30));
    }
}

TEST(SceneBand, TheFinishedGlowBreathesForItsRestAndAgainWithEachPlay) {
    Band band(finished());
    larkspur::ui::test::StepClock clock;
    clock.settle();
    QQuickItem& breathing = band.item("breathing");
    ASSERT_TRUE(breathing.property("active").toBool());
    EXPECT_TRUE(attached(breathing));
    // The band's restFor is 12 seconds. At 11900 ms the glow must still be attached, and 200 ms
    // later, at 12100 ms, it must be gone.
    clock.advance(11900);
    EXPECT_TRUE(attached(breathing));
    clock.advance(200);
    EXPECT_FALSE(attached(breathing)) << "stopped after 12 s";

    // The scene stays the same and `play` alone goes from 0 to 1, which has to start a full rest
    // anew: 12100 ms later the glow is off again.
    band.root().setProperty("play", 1);
    clock.settle();
    EXPECT_TRUE(attached(breathing)) << "a new show starts it again";
    clock.advance(12100);
    EXPECT_FALSE(attached(breathing));

    // Only a finished scene with no run going on breathes.
    band.show(copying());
    clock.settle();
    EXPECT_FALSE(breathing.property("active").toBool());
    // Step and lamp stay those of a finished backup and only `running` differs, so this isolates
    // the run as the reason that the glow is off.
    SteadScene checking = finished();
    checking.running = true;
    band.show(checking);
    clock.settle();
    EXPECT_FALSE(breathing.property("active").toBool());
}

// Three bands, each with its own history, because the check depends on the scenes that came before
// and not on the finished scene alone: opened finished, run then finished, and run then stopped
// then finished.
TEST(SceneBand, TheCheckIsDrawnInOnlyAfterARunTheBandSawEnd) {
    const auto drawn = [](Band& band) { return band.item("drawnCheck").property("active").toBool(); };
    {
        Band band(finished());  // the window opens on a finished backup
        larkspur::ui::test::StepClock clock;
        clock.settle();
        EXPECT_FALSE(drawn(band));
        EXPECT_TRUE(band.item("stillBadge").isVisible());
    }
    {
        Band band(copying());
        larkspur::ui::test::StepClock clock;
        clock.settle();
        EXPECT_TRUE(band.item("lampDot").isVisible());
        EXPECT_FALSE(band.item("doneMark").isVisible());
        band.show(finished());
        clock.settle();
        EXPECT_TRUE(drawn(band));
        EXPECT_FALSE(band.item("stillBadge").isVisible());
        QQuickItem* check = findItem(band.item("drawnCheck"), QStringLiteral("frame"));
        ASSERT_NE(check, nullptr);
        clock.advance(1000);
        // The loader's item reports that it has settled within a second, so the drawing-in comes
        // to an end and does not keep running.
        EXPECT_TRUE(band.item("drawnCheck").property("item").value<QObject*>()->property("isSettled").toBool());
    }
    {
        Band band(copying());
        larkspur::ui::test::StepClock clock;
        // No settle stands between the two changes, yet the stop must count. If the band looked
        // just at the scene before the last settle, it would see copying turn into finished and
        // draw the check.
        band.show(stopped());
        band.show(finished());
        clock.settle();
        EXPECT_FALSE(drawn(band)) << "a run that ended with a problem";
        EXPECT_TRUE(band.item("stillBadge").isVisible());
    }
}

// A frame of a count that changes fast shows one text: a count that gains a digit sooner
// after its last change than a crossfade lasts shows at once, not over the old text.
TEST(SceneBand, ACountGainingADigitWhileItCountsFastShowsOneText) {
    Band band(copying(8));
    larkspur::ui::test::StepClock clock;
    clock.settle();
    // Puts a second between the opening and the first change, so that the step from 9 to 10 below
    // has a single recent change before it.
    clock.advance(1000);
    QQuickItem& leaving = band.item("leaving");
    band.show(copying(9));
    clock.settle();
    // Stays below the length of a crossfade. The step from 9 to 10 then comes while the last
    // change is still recent, and the text must be replaced at full opacity with no old text over
    // it.
    clock.advance(150);
    band.show(copying(10));
    clock.settle();
    EXPECT_EQ(band.shownWords(), Words::hero(copying(10).step));
    EXPECT_FALSE(leaving.isVisible());
    EXPECT_EQ(band.item("words").opacity(), 1);
}

TEST(SceneBand, UnderReducedMotionTheHeadlineChangesAtOnceAndTheDimmingIsShort) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced" : "full motion");
        Band band(copying(5), reduce);
        larkspur::ui::test::StepClock clock;
        clock.settle();
        QQuickItem& leaving = band.item("leaving");
        QQuickItem& words = band.item("words");

        // New numbers roll in place, upwards as when counting up even as they fall, or
        // show at once.
        band.show(copying(4));
        clock.settle();
        EXPECT_EQ(band.shownWords(), Words::hero(copying(4).step));
        EXPECT_FALSE(leaving.isVisible()) << "numbers alone do not crossfade";
        bool rolling = false;
        std::vector<QQuickItem*> columns;
        collect(words, QStringLiteral("column"), columns);
        // Without a column the loop below would check nothing, and under reduced motion the test
        // would pass for the wrong reason.
        ASSERT_FALSE(columns.empty());
        for (QQuickItem* column : columns) {
            // A progress of 1 means that the column has arrived. Those still under way must roll
            // upwards although the count fell from 5 to 4.
            if (column->property("progress").toDouble() == 1) continue;
            rolling = true;
            EXPECT_TRUE(column->property("modelData").toMap().value("up").toBool());
        }
        // With full motion at least one column is under way right after the change; under reduced
        // motion none is.
        EXPECT_EQ(rolling, !reduce);

        // Another text crossfades, or replaces the old one at once.
        clock.advance(1000);
        band.show(stopped());
        clock.settle();
        EXPECT_EQ(band.shownWords(), Words::hero(stopped().step));
        if (reduce) {
            EXPECT_FALSE(leaving.isVisible());
            EXPECT_EQ(words.opacity(), 1);
        } else {
            EXPECT_TRUE(leaving.isVisible());
            // The leaving item holds the text from before the change, which is the count of 4 and
            // not the 5 the band opened with.
            EXPECT_EQ(leaving.property("text").toString().toStdString(), Words::hero(copying(4).step));
            clock.advance(650);
            EXPECT_FALSE(leaving.isVisible());
            EXPECT_EQ(words.opacity(), 1);
        }

        // The drawing dims to 0.6 in 0.28 s, or 0.15 s under reduced motion.
        QQuickItem& art = band.item("art");
        SteadScene paused = copying(4, /*streams=*/false);
        paused.dimmed = true;
        band.show(paused);
        clock.settle();
        // At 150 ms the short dimming has reached 0.6 while the 280 ms one is still above 0.61.
        // The next 150 ms bring the total to 300 ms, past the end of both.
        clock.advance(150);
        if (reduce) {
            EXPECT_NEAR(art.opacity(), 0.6, 1e-6);
        } else {
            EXPECT_GT(art.opacity(), 0.61);
        }
        clock.advance(150);
        EXPECT_NEAR(art.opacity(), 0.6, 1e-6);
        // Saved in one of the two passes, as both would write the same picture names.
        if (reduce) {
            for (const bool dark : {true, false}) {
                band.root().setProperty("dark", dark);
                clock.advance(0);
                larkspur::ui::test::save(band.grab(), dark ? "hero-dark" : "hero-light", "hero-dimmed");
            }
        }
    }
}

TEST(SceneBand, ReadsTheModelsSceneInEveryNamedState) {
    viewsApplication();
    QQmlEngine engine;
    larkspur::ui::addKitImports(engine);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Orrery.Views
        SceneBand { width: 560; scene: model.status.scene; play: model.windowShows; restFor: model.restingFor }
    )", QUrl(QStringLiteral("qrc:/test/HubBand.qml")));
    for (const std::string& name : windowStateNames()) {
        SCOPED_TRACE(name);
        WindowState state(name);
        // Declared before `made`, so the band is destroyed before the context and the model state
        // that its bindings read.
        QQmlContext context(engine.rootContext());
        context.setContextProperty(QStringLiteral("model"), &state.model());
        std::unique_ptr<QObject> made(component.create(&context));
        ASSERT_NE(made, nullptr) << component.errorString().toStdString();
        auto& band = *qobject_cast<QQuickItem*>(made.get());
        // Takes the expected scene straight from the model's rules, while the band gets its scene
        // through model.status in QML. A difference between the two routes shows up as a wrong
        // headline, mark or streaming flag.
        const SteadScene scene = state.model().rules().scene();
        EXPECT_EQ(findItem(band, QStringLiteral("headline"))->property("text").toString().toStdString(),
                  Words::hero(scene.step));
        QObject& value = *findItem(band, QStringLiteral("art"))->property("value").value<QObject*>();
        EXPECT_EQ(value.property("mark").toString() == QLatin1String("dot"), scene.lamp != Lamp::done);
        EXPECT_EQ(value.property("streams").toBool(), scene.streams);
        EXPECT_EQ(band.property("restFor").toDouble(), state.model().restingFor());
    }
}

TEST(SceneFromQml, ReadsBackEveryStepTheModelGivesAndNothingElse) {
    for (const SteadScene& scene : everyStep()) {
        SCOPED_TRACE(std::string(scene.step.caseName()));
        EXPECT_EQ(sceneFromQml(qml::toQml(scene)), scene);
    }
    // Each damaged map starts as a valid scene and has one thing wrong. The first check accepts
    // the untouched map, so the refusals after it come from the damage: no lamp, an unknown kind,
    // or a done step without its drive.
    QVariantMap broken = qml::toQml(copying()).toMap();
    EXPECT_NE(sceneFromQml(broken), std::nullopt);
    broken.remove(QStringLiteral("lamp"));
    EXPECT_EQ(sceneFromQml(broken), std::nullopt);
    QVariantMap unknown = qml::toQml(copying()).toMap();
    unknown.insert(QStringLiteral("step"), QVariantMap{{"kind", "sleeping"}});
    EXPECT_EQ(sceneFromQml(unknown), std::nullopt);
    QVariantMap noDrive = qml::toQml(finished()).toMap();
    noDrive.insert(QStringLiteral("step"), QVariantMap{{"kind", "done"}, {"total", 3}});
    EXPECT_EQ(sceneFromQml(noDrive), std::nullopt);
    EXPECT_EQ(sceneFromQml(QVariant()), std::nullopt);
}

TEST(SceneValue, NoSceneReadsAsTheIdleDrawingAndLeavesTheMarksAlone) {
    viewsApplication();
    SceneValue value;
    // A real scene goes in first, so the empty one has something to undo and the idle values
    // cannot be mere starting values.
    value.setScene(qml::toQml(copying()));
    value.setScene(QVariant());
    EXPECT_EQ(value.headline(), QString());
    EXPECT_EQ(value.mark(), QStringLiteral("dot"));
    EXPECT_EQ(value.dotColour(), QStringLiteral("tertiary"));
    EXPECT_FALSE(value.finishing());
    // The order was copying, no scene, finished. The empty scene in between breaks the link from
    // run to end, so the check is not drawn in.
    value.setScene(qml::toQml(finished()));
    EXPECT_FALSE(value.drewDone()) << "the run's end was not seen";
}

TEST(SceneCloudPath, TheUnitedOutlineFillsItsFrameAndIsOneShape) {
    // The top of 6 makes the frame differ from one at the origin, so a path that is scaled but not
    // moved fails the bounds checks.
    const QRectF frame(0, 6, 72, 42);
    const QPainterPath cloud = sceneCloudPath(frame);
    const QRectF bounds = cloud.boundingRect();
    EXPECT_NEAR(bounds.left(), frame.left(), 1e-6);
    EXPECT_NEAR(bounds.top(), frame.top(), 1e-6);
    EXPECT_NEAR(bounds.right(), frame.right(), 1e-6);
    EXPECT_NEAR(bounds.bottom(), frame.bottom(), 1e-6);
    // Inside where the parts overlap, outside at the frame's top corners.
    EXPECT_TRUE(cloud.contains(QPointF(36, 40)));
    EXPECT_FALSE(cloud.contains(QPointF(1, 7)));
    EXPECT_FALSE(cloud.contains(QPointF(71, 7)));
    // United: one outline, no part's edge left inside it.
    int subpaths = 0;
    // Each subpath of a QPainterPath begins with a move element, so counting those counts the
    // outlines. Parts that were merely added and not united would give more than one.
    for (int i = 0; i < cloud.elementCount(); ++i) subpaths += cloud.elementAt(i).isMoveTo() ? 1 : 0;
    EXPECT_EQ(subpaths, 1);
    // The same outline as SVG path data.
    const QString data = svgPathData(cloud);
    EXPECT_TRUE(data.startsWith(QStringLiteral("M ")));
    EXPECT_TRUE(data.endsWith(QStringLiteral("Z")));
    EXPECT_EQ(data.count(QLatin1Char('M')), 1);
}

}  // namespace
}  // namespace orrery::views::test
