// The notch views over a seeded NotchViewState, drawn dark as the panel always is: the live
// wings in each kind, the moments on a notched screen and in the pill below the top bar,
// the card, and the panels the companion makes with them.
#include "Orrery/views/NotchCompanion.h"
#include "Orrery/views/NotchViewState.h"
#include "Orrery/views/NotchViews.h"
#include "ViewScene.h"

#include "LarkspurKit/Accent.h"
#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/Formatting.h"
#include "LarkspurUI/AppearanceTokens.h"
#include "LarkspurUI/KitImports.h"
#include "LarkspurUI/tests/AccentProbe.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/SeededViews.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ManualScheduler.h"
#include "testing/model/ModelProbe.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orrery::views::test {

// Hands the views a state as the controller would have published it.
class NotchViewSeed {
public:
    // Passes the view straight to the state's own take. NotchScene calls it before it creates the
    // QML, so the bindings already find the seeded values when they are first evaluated.
    static void take(NotchViewState& state, const NotchView& view) { state.take(view); }
};

namespace {

namespace shot = larkspur::ui::test;
using NotchPlan::Live;
using NotchPlan::Moment;

// The helpers put this size into their views and the tests measure against it, so the expected
// places follow when the seeded notch changes.
constexpr larkspur::Size notch = seededNotch;
// Around the shape, the window shows grey, so that its outline shows.
const QColor around(0x80, 0x80, 0x80);
// The window adds it at the left, the right and the bottom, and none at the top, where the shape
// sits flush. The QML in NotchScene repeats it as the literal 20 in the height of NotchShape, so
// the two must change together.
constexpr int margin = 20;

// Expected texts go through the same formatter as the rest of the kit, so the tests don't fix how
// a percentage is written.
QString percent(int64_t value) { return QString::fromStdString(larkspur::Formatting::percent(value)); }

// The wings' view: as high as the notch and one wing wider on either side. A test that sets
// another shape.width therefore takes the difference from both wings equally.
NotchView live(Live mark) {
    return {.mode = NotchMode::live,
            .shape = {.width = notch.width + 2 * NotchCompanion::wingWidth(), .height = notch.height},
            .notch = notch,
            .live = mark,
            .line = "Backing up to Photos Drive"};
}

// Without a share the start moment shows no percentage. With `notched` false the view's notch has
// no width, which is how the moment test tells a pill from a shape around the notch.
NotchView moment(Moment which, std::string caption, bool notched, bool look = false,
                 std::optional<double> share = std::nullopt) {
    return notchMoment(which, std::move(caption), notched, look, share);
}

// The height is built from the notch, 24 above the text, 60 or 40 for the text, and 44 below. With
// a notch of 200 by 32 the card is 400 wide, and 160 high with the size line or 140 without it.
// Tests rely on that difference of 20.
NotchView card(bool pause, bool size, std::string line = "Copying 1,200 of 4,000 photos to Photos Drive") {
    NotchView view{.mode = NotchMode::card,
                   .shape = {.width = std::max(380.0, notch.width + 200),
                             .height = notch.height + 24 + (size ? 60 : 40) + 44},
                   .notch = notch,
                   .live = Live::share(0.3),
                   .line = std::move(line),
                   .files = "1200 of 4000 files"};
    if (size) view.size = "1.2 GB of 4 GB";
    // The word itself is what makes the button appear: a view without it has no pause button. The
    // accessibility test swaps in the word for resuming.
    if (pause) view.pause = Words::key::progressPause();
    return view;
}

// NotchShape over a seeded state in a dark window a margin wider and taller than the shape,
// with the mint accent; its actions count on the root.
class NotchScene {
public:
    explicit NotchScene(const NotchView& view) {
        // The members engine_ and window_ are built before this body runs, and a window needs the
        // application to exist. That is why each test calls viewsApplication() itself before it
        // makes a scene.
        viewsApplication();
        larkspur::ui::addKitImports(engine_);
        NotchViewSeed::take(state_, view);
        QQmlComponent component(&engine_);
        // NotchShape gets the full width of the root, margins included, and the height less the
        // bottom margin; the item named "shape" inside it is the black outline the tests measure.
        // The three callbacks raise counters that count() reads by their property names.
        component.setData(R"(
import QtQuick
import Larkspur.UI
import Orrery.Views
Item {
    id: root
    required property var viewState
    property int opened: 0
    property int paused: 0
    property int stopped: 0
    Kit.offscreen: true
    Kit.accent: Accents.named("mint")
    NotchShape {
        objectName: "notch"
        width: parent.width
        height: parent.height - 20
        viewState: root.viewState
        open: () => ++root.opened
        pause: () => ++root.paused
        stop: () => ++root.stopped
    }
})",
                          QUrl(QStringLiteral("qrc:/test/NotchScene.qml")));
        if (component.isError()) ADD_FAILURE() << component.errorString().toStdString();
        // viewState is a required property, so it has to be handed over at creation; an object
        // made without it would be an error. The created item belongs to the caller, and root_
        // takes it.
        if (component.isReady())
            root_.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("viewState"), QVariant::fromValue<QObject*>(&state_)}})));
        // An empty item stands in when the QML could not be made. The failure is recorded, and the
        // rest of the test runs on without a null root_.
        if (!root_) {
            ADD_FAILURE() << component.errorString().toStdString();
            root_ = std::make_unique<QQuickItem>();
        }
        // Fractional sizes are rounded up so that the window never cuts the shape. A shape of 400
        // by 160 gives a window of 440 by 180.
        const QSize size(static_cast<int>(std::ceil(view.shape.width)) + 2 * margin,
                         static_cast<int>(std::ceil(view.shape.height)) + margin);
        window_.setColor(around);
        // This sets the visual parent alone. The window draws the item but doesn't own it; root_
        // still deletes it.
        root_->setParentItem(window_.contentItem());
        root_->setSize(size);
        window_.resize(size);
        window_.show();
        QCoreApplication::processEvents();
    }
    // The item has to go while the window, the state and the engine it uses are still alive. As
    // the last member declared, root_ would go first anyway; here the order is spelled out.
    ~NotchScene() { root_.reset(); }

    // A missing item fails the test but gives back the root instead of a null reference, so the
    // checks that follow can still run and report.
    QQuickItem& item(const QString& name) {
        if (QQuickItem* found = shot::findItem(*root_, name)) return *found;
        ADD_FAILURE() << "no item named " << name.toStdString();
        return *root_;
    }
    // A missing item counts as not shown and is no failure, so this can be asked of marks that a
    // view may not have. isVisible() takes the parents into account, but the opacity is the item's
    // own: an item within a faded parent still counts as shown.
    bool shows(const QString& name) {
        QQuickItem* found = shot::findItem(*root_, name);
        return found != nullptr && found->isVisible() && found->opacity() > 0;
    }
    // A name the root has no property for reads as 0, so a misspelt counter looks like one that
    // was never raised.
    int count(const char* name) { return root_->property(name).toInt(); }
    QQuickWindow& window() { return window_; }
    // The window as drawn now, saved as screenshots/notch/<name>.png when named.
    QImage grab(const QString& name = {}) {
        // The picture is taken whether or not it is saved, so cases with an empty name still have
        // their pixels checked.
        const QImage image = shot::grab(window_);
        if (!name.isEmpty()) shot::save(image, QStringLiteral("notch"), name);
        return image;
    }
    // A point of `item` in the window.
    QPointF at(QQuickItem& item, QPointF point) { return item.mapToScene(point); }

private:
    QQmlEngine engine_;
    NotchViewState state_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
};

// Sends a full left click straight to the window, without the platform's input queue. `at` is in
// window coordinates, as NotchScene::at gives them.
void clickAt(QQuickWindow& window, QPointF at) {
    const QPointF global = window.mapToGlobal(at);
    QMouseEvent down(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &down);
    // On release the button that changed is the left one, but the buttons still held are none. The
    // press names the left button in both places.
    QMouseEvent up(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &up);
    // Lets anything the handlers queued run before the caller reads a counter.
    QCoreApplication::processEvents();
}

// The mean of the accent's two ends, channel by channel: a red of 0.2 at the top and 0.6 at the
// bottom gives 0.4. The ring is expected to have this colour at half its height, which is where
// three o'clock lies.
QColor halfway(const larkspur::AccentPair& pair) {
    const larkspur::Accent accent(pair);
    const QColor top = larkspur::ui::toQColor(accent.top.resolved(larkspur::Appearance::dark));
    const QColor bottom = larkspur::ui::toQColor(accent.bottom.resolved(larkspur::Appearance::dark));
    return QColor::fromRgbF((top.redF() + bottom.redF()) / 2, (top.greenF() + bottom.greenF()) / 2,
                            (top.blueF() + bottom.blueF()) / 2);
}

const QColor black(Qt::black);

TEST(NotchViews, TheLiveWingsShowTheMarkOfEachKindAndThePercentBesideTheNotch) {
    viewsApplication();
    struct Case {
        const char* shotName;
        Live mark;
        const char* shown;       // the left wing's mark
        double sweep;            // the ring's, when it shows
        QString percent;         // empty: none
        double percentAlpha;
        std::optional<QColor> arc;  // the ring's colour at three o'clock
    };
    // The ends of the range have rules of their own. A share of 0 still sweeps 0.03, so that there
    // is an arc to see, and 1.25 stops at one full turn while the number goes on to 125. A waiting
    // run keeps its ring but in amber; a paused one has the pause mark and a dimmed number.
    const std::vector<Case> cases{
        {"notch-live-share", Live::share(0.42), "ring", 0.42, percent(42), 1, halfway(larkspur::AccentPair::mint)},
        {"notch-live-waiting", Live::waiting(0.42), "ring", 0.42, percent(42), 1, halfway(larkspur::AccentPair::amber)},
        {"notch-live-paused", Live::paused(0.42), "pause", 0, percent(42), 0.6, std::nullopt},
        {"notch-live-still", Live::still(), "stillRing", 0, QString(), 0, std::nullopt},
        {"", Live::share(0), "ring", 0.03, percent(0), 1, std::nullopt},
        {"", Live::share(1.25), "ring", 1, percent(125), 1, halfway(larkspur::AccentPair::mint)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mark.caseName()) + " " + c.percent.toStdString());
        NotchScene scene(live(c.mark));
        // Exactly one of the three marks may show, so the two that don't belong to this kind are
        // checked as well.
        for (const char* mark : {"ring", "pause", "stillRing"})
            EXPECT_EQ(scene.shows(QString::fromLatin1(mark)), std::string(mark) == c.shown) << mark;
        QQuickItem& number = scene.item(QStringLiteral("percent"));
        EXPECT_EQ(scene.shows(QStringLiteral("percent")), !c.percent.isEmpty());
        EXPECT_FALSE(scene.shows(QStringLiteral("percentElided")));
        if (!c.percent.isEmpty()) {
            EXPECT_EQ(number.property("text").toString(), c.percent);
            EXPECT_NEAR(number.property("color").value<QColor>().alphaF(), c.percentAlpha, 0.005);
        }
        // The ring is looked up in each case, even where another mark shows: item() fails if it is
        // not there at all.
        QQuickItem& ring = scene.item(QStringLiteral("ring"));
        // The sweep of 0 in the paused and still rows only fills the table, so it is compared
        // where the ring is the mark that shows.
        if (std::string(c.shown) == "ring") {
            EXPECT_DOUBLE_EQ(ring.property("sweep").toDouble(), c.sweep);
        }

        const QImage image = scene.grab(QString::fromLatin1(c.shotName));
        // The shape is black, flush with the top, between the window's grey margins.
        QQuickItem& shape = scene.item(QStringLiteral("shape"));
        EXPECT_TRUE(shot::sameColour(shot::probe(image, scene.at(shape, {shape.width() / 2, 2})), black));
        EXPECT_TRUE(shot::sameColour(shot::probe(image, scene.at(shape, {2, 2})), black)) << "square at the top";
        EXPECT_TRUE(shot::sameColour(shot::probe(image, scene.at(shape, {1, shape.height() - 1})), around))
            << "rounded at the bottom";
        // This point lies in the left margin, at 10 of its 20. NotchShape spans the whole window,
        // so grey here shows that it paints nothing beside the black shape.
        EXPECT_TRUE(shot::sameColour(shot::probe(image, QPointF(margin / 2, 4)), around));
        // The arc runs clockwise from the top, so it reaches three o'clock at a sweep of 0.25. The
        // sweeps of 0.42 and 1 cover the point; 0.03 doesn't, and its row has no colour.
        if (c.arc) {
            EXPECT_TRUE(shot::sameColour(shot::probe(image, scene.at(ring, {12.5, 6.5})), *c.arc, 10))
                << "the arc at three o'clock";
        }
        // Comparing doubles for equality works here because both sides are the same literal,
        // copied from the table.
        if (c.sweep == 0.03) {
            // Nothing done: a short arc at the top; at the bottom only the faint track.
            const QColor top = shot::probe(image, scene.at(ring, {6.5, 1.5}));
            EXPECT_GT(top.greenF(), 0.5) << "the arc's start in the accent";
            const QColor bottom = shot::probe(image, scene.at(ring, {6.5, 12}));
            EXPECT_LT(bottom.greenF(), 0.3) << "the track alone";
        }
    }
}

// Measures the number at its natural width first, then makes the wings narrower than that by known
// ratios: 0.9 lies above the smallest scale of 0.8, 0.6 below it.
TEST(NotchViews, ThePercentShrinksToFourFifthsInANarrowWingBeforeItIsCutShort) {
    viewsApplication();
    double natural = 0;
    {
        NotchScene scene(live(Live::share(1)));
        natural = scene.item(QStringLiteral("percent")).implicitWidth();
        EXPECT_EQ(scene.item(QStringLiteral("percent")).scale(), 1);
    }
    ASSERT_GT(natural, 0);
    NotchView narrow = live(Live::share(1));
    // With a natural width of 30 each wing is 27 wide, and the expected scale is 27 / 30 = 0.9.
    // The floor is repeated in the expectation, so a width that doesn't divide evenly still
    // matches.
    narrow.shape.width = notch.width + 2 * std::floor(natural * 0.9);
    {
        NotchScene scene(narrow);
        EXPECT_TRUE(scene.shows(QStringLiteral("percent")));
        EXPECT_FALSE(scene.shows(QStringLiteral("percentElided")));
        EXPECT_NEAR(scene.item(QStringLiteral("percent")).scale(), std::floor(natural * 0.9) / natural, 0.001);
    }
    // The same 30 now leaves 18, which would need a scale of 0.6. That is under four fifths, so
    // the scaled number gives way to the elided one.
    narrow.shape.width = notch.width + 2 * std::floor(natural * 0.6);
    NotchScene scene(narrow);
    EXPECT_FALSE(scene.shows(QStringLiteral("percent")));
    QQuickItem& elided = scene.item(QStringLiteral("percentElided"));
    EXPECT_TRUE(elided.isVisible());
    EXPECT_TRUE(elided.property("truncated").toBool());
}

TEST(NotchViews, AMomentShowsItsMarkBesideTheNotchOrInThePillWithItsCaptionBelowOrBeside) {
    viewsApplication();
    const std::string drive = Words::key::notchStart("Photos Drive");
    struct Case {
        const char* shotName;
        NotchView view;
        const char* mark;
        QString startPercent;  // empty: none
    };
    // A share of 0.426 is rounded to 43 percent, not cut to 42. The pill is given a share as well
    // but shows no percentage. A finished check has the check mark, or the warning when something
    // needs a look.
    const std::vector<Case> cases{
        {"notch-moment-start", moment(Moment::start, drive, true, false, 0.426), "glyph", percent(43)},
        {"notch-moment-finished", moment(Moment::finished, "Backed up 4,000 photos", true), "check", {}},
        {"notch-moment-stopped", moment(Moment::stopped, "Photos Drive is full", true), "warning", {}},
        {"notch-moment-checked-look", moment(Moment::checked, "12 photos need a look", true, true), "warning", {}},
        {"", moment(Moment::checked, "All 4,000 photos are as copied", true), "check", {}},
        {"", moment(Moment::start, drive, true), "glyph", {}},
        {"notch-pill-start", moment(Moment::start, drive, false, false, 0.4), "glyph", {}},
        {"notch-pill-finished", moment(Moment::finished, "Backed up 4,000 photos", false), "check", {}},
        {"notch-pill-stopped", moment(Moment::stopped, "Photos Drive is full", false), "warning", {}},
    };
    for (const Case& c : cases) {
        const bool notched = c.view.notch.width > 0;
        SCOPED_TRACE(std::string(c.mark) + (notched ? " notched " : " pill ") + c.view.caption);
        NotchScene scene(c.view);
        QQuickItem& shape = scene.item(QStringLiteral("shape"));
        // The mark's name is part of the item's name, so this lookup is itself the check that the
        // right mark was made.
        QQuickItem& mark = scene.item(QStringLiteral("mark:") + QLatin1String(c.mark));
        QQuickItem& caption = scene.item(QStringLiteral("caption"));
        EXPECT_EQ(caption.property("text").toString().toStdString(), c.view.caption);
        EXPECT_EQ(scene.shows(QStringLiteral("topRow")), notched);
        EXPECT_EQ(scene.shows(QStringLiteral("startPercent")), !c.startPercent.isEmpty());
        if (!c.startPercent.isEmpty()) {
            EXPECT_EQ(scene.item(QStringLiteral("startPercent")).property("text").toString(), c.startPercent);
        }
        // The mark, the caption and the shape have different parents, so their boxes are all
        // brought into window coordinates before they are compared.
        const QRectF markBox = mark.mapRectToScene(QRectF(0, 0, mark.width(), mark.height()));
        const QRectF captionBox = caption.mapRectToScene(QRectF(0, 0, caption.width(), caption.height()));
        const QRectF shapeBox = shape.mapRectToScene(QRectF(0, 0, shape.width(), shape.height()));
        if (notched) {
            // Left of the notch, in the row as high as it, and the caption below.
            EXPECT_LT(markBox.right(), shapeBox.center().x() - notch.width / 2);
            // The mark has to fit in the band beside the notch, and the caption starts where that
            // band ends, since the notch would hide text placed any higher.
            EXPECT_LE(markBox.bottom(), shapeBox.top() + notch.height);
            EXPECT_GE(captionBox.top(), shapeBox.top() + notch.height);
        } else {
            // At least 8 points lie between the mark and the caption, with half a point allowed
            // for rounding.
            EXPECT_LE(markBox.right() + 8, captionBox.left() + 0.5) << "the mark beside the caption";
            EXPECT_NEAR(markBox.center().y(), captionBox.center().y(), 1);
        }

        const QImage image = scene.grab(QString::fromLatin1(c.shotName));
        // Black at the top left: square on the notch, rounded by 20 for the pill.
        EXPECT_TRUE(shot::sameColour(shot::probe(image, scene.at(shape, {shape.width() / 2, 3})), black));
        EXPECT_TRUE(shot::sameColour(shot::probe(image, scene.at(shape, {1, 1})), notched ? black : around));
        // The bottom corners are rounded in both forms, so unlike the top left this point is grey
        // with or without a notch.
        EXPECT_TRUE(shot::sameColour(shot::probe(image, scene.at(shape, {1, shape.height() - 1})), around));
        if (std::string(c.mark) == "warning") {
            // The triangle in the palette's danger colour, somewhere in the mark.
            bool danger = false;
            // Looks at the centre of each point in an area of 17 by 15 and stops at the first
            // match, so the test needn't know where the triangle is filled.
            for (int y = 0; y < 15 && !danger; ++y)
                for (int x = 0; x < 17 && !danger; ++x) {
                    const QColor seen = shot::probe(image, scene.at(mark, {x + 0.5, y + 0.5}));
                    // Strong red with little green and blue counts as the danger colour. The
                    // limits are loose, as pixels at the edge mix with the black behind them.
                    danger = seen.redF() > 0.7 && seen.greenF() < 0.45 && seen.blueF() < 0.45;
                }
            EXPECT_TRUE(danger);
        }
    }
}

// The caption is too long for two lines at full size in either form, so it has to shrink and wrap
// at once.
TEST(NotchViews, ALongCaptionShrinksTowardItsSmallestSizeAndTakesTwoLines) {
    viewsApplication();
    const std::string caption =
        "Photos Drive could not be reached, so 1,234 photos and videos wait for the next backup to copy them";
    for (const bool notched : {true, false}) {
        SCOPED_TRACE(notched);
        NotchScene scene(moment(Moment::stopped, caption, notched));
        QQuickItem& text = scene.item(QStringLiteral("caption"));
        EXPECT_EQ(text.property("lineCount").toInt(), 2);
        // fontInfo tells the size the text was really drawn at after fitting, while font keeps the
        // size that was asked for. Comparing the two shows that it shrank.
        const double size = text.property("fontInfo").toMap().value(QStringLiteral("pointSize")).toDouble();
        const double full = text.property("font").value<QFont>().pointSizeF();
        EXPECT_LT(size, full);
        // The smallest size is 0.85 of the full one, less half a point of slack: from 13 points
        // the text may go down to 10.55.
        EXPECT_GE(size, full * 0.85 - 0.5);
    }
}

TEST(NotchViews, TheCardShowsTheLinesBelowTheNotchAndItsButtonsCallTheirSteps) {
    viewsApplication();
    NotchScene scene(card(true, true));
    QQuickItem& line = scene.item(QStringLiteral("line"));
    QQuickItem& shape = scene.item(QStringLiteral("shape"));
    // Positions are mapped into the shape, since the line's own y is relative to whatever holds
    // it.
    EXPECT_NEAR(line.mapToItem(&shape, QPointF(0, 0)).y(), notch.height + 4, 0.5) << "just below the notch";
    EXPECT_EQ(line.property("lineCount").toInt(), 1);
    EXPECT_TRUE(scene.shows(QStringLiteral("files")));
    EXPECT_TRUE(scene.shows(QStringLiteral("size")));
    QQuickItem& pause = scene.item(QStringLiteral("pill:pause"));
    QQuickItem& stop = scene.item(QStringLiteral("pill:stop"));
    QQuickItem& open = scene.item(QStringLiteral("pill:open"));
    EXPECT_TRUE(pause.isVisible());
    EXPECT_EQ(pause.property("text").toString().toStdString(), Words::key::progressPause());
    EXPECT_EQ(stop.property("text").toString().toStdString(), Words::key::progressStop());
    EXPECT_EQ(open.property("text").toString().toStdString(), Words::key::menuOpen());
    EXPECT_TRUE(open.property("prominent").toBool());
    EXPECT_FALSE(stop.property("prominent").toBool());
    // Open at the far end, 18 points in from the edge.
    EXPECT_NEAR(open.mapToItem(&shape, QPointF(open.width(), 0)).x(), shape.width() - 18, 0.5);
    // Everything inside the card, above its bottom padding.
    EXPECT_LE(open.mapToItem(&shape, QPointF(0, open.height())).y(), shape.height() - 14);

    const QImage image = scene.grab(QStringLiteral("notch-card"));
    EXPECT_TRUE(shot::sameColour(shot::probe(image, scene.at(shape, {shape.width() / 2, 3})), black));
    EXPECT_TRUE(shot::sameColour(shot::probe(image, scene.at(shape, {1, shape.height() - 1})), around));
    // The point is 6 in from the left end of the prominent button, ahead of its label, and at half
    // its height, where the accent's gradient is halfway between its two colours.
    EXPECT_TRUE(shot::sameColour(shot::probe(image, scene.at(open, {6, open.height() / 2})),
                                 shot::accentHalfway(larkspur::Appearance::dark), 10));

    clickAt(scene.window(), scene.at(pause, {pause.width() / 2, pause.height() / 2}));
    clickAt(scene.window(), scene.at(stop, {stop.width() / 2, stop.height() / 2}));
    clickAt(scene.window(), scene.at(open, {open.width() / 2, open.height() / 2}));
    // Each counter stands at exactly 1 after three clicks, so no click reached a second button or
    // the card behind it.
    EXPECT_EQ(scene.count("paused"), 1);
    EXPECT_EQ(scene.count("stopped"), 1);
    EXPECT_EQ(scene.count("opened"), 1);
    // Clicks on the card itself open nothing: only the live wings do.
    clickAt(scene.window(), scene.at(shape, {shape.width() / 2, 5}));
    // Still the 1 from the open button: the click near the top of the card added nothing.
    EXPECT_EQ(scene.count("opened"), 1);
}

TEST(NotchViews, ACardWithoutPauseOrSizeLeavesThemOutAndAShorterCardStillHoldsItsButtons) {
    viewsApplication();
    // The full card is kept beside the shorter one as the measure. Both scenes have a window,
    // engine and state of their own.
    NotchScene full(card(true, true));
    const double fullButtons = full.item(QStringLiteral("buttons")).y();
    NotchScene scene(card(false, false));
    QQuickItem& shape = scene.item(QStringLiteral("shape"));
    // The 60 against 40 in card(): the shape takes its height from the view and doesn't work it
    // out from its contents.
    EXPECT_EQ(full.item(QStringLiteral("shape")).height() - shape.height(), 20);
    EXPECT_FALSE(scene.shows(QStringLiteral("pill:pause")));
    EXPECT_FALSE(scene.shows(QStringLiteral("size")));
    QQuickItem& stop = scene.item(QStringLiteral("pill:stop"));
    QQuickItem& open = scene.item(QStringLiteral("pill:open"));
    EXPECT_TRUE(stop.isVisible());
    EXPECT_TRUE(open.isVisible());
    // The missing pause button leaves no gap. Stop moves to the row's start, at the same 18 points
    // of padding that Open keeps at the far end.
    EXPECT_NEAR(stop.mapToItem(&shape, QPointF(0, 0)).x(), 18, 0.5) << "Stop first in the row";
    // One line less: the buttons move up by the size line and its spacing.
    EXPECT_NEAR(fullButtons - scene.item(QStringLiteral("buttons")).y(),
                full.item(QStringLiteral("size")).height() + 8, 0.5);
    EXPECT_LE(open.mapToItem(&shape, QPointF(0, open.height())).y(), shape.height() - 14);
    scene.grab(QStringLiteral("notch-card-no-pause"));
}

// The text needs more than two lines, so it is cut at the second, and both the line count and the
// truncation are checked.
TEST(NotchViews, ALongStatusLineWrapsToTwoLinesInTheCardAndTheButtonsStayInside) {
    viewsApplication();
    NotchScene scene(card(true, true,
                          "Copying 1,200 of 4,000 photos and videos to Photos Drive, then the files of your Documents "
                          "and Desktop folders, and after them a great deal more"));
    QQuickItem& line = scene.item(QStringLiteral("line"));
    EXPECT_EQ(line.property("lineCount").toInt(), 2);
    EXPECT_TRUE(line.property("truncated").toBool());
    QQuickItem& shape = scene.item(QStringLiteral("shape"));
    QQuickItem& open = scene.item(QStringLiteral("pill:open"));
    // The bound is the card's edge, not 14 points above it as for a single line: the second line
    // may push the buttons into the bottom padding.
    EXPECT_LE(open.mapToItem(&shape, QPointF(0, open.height())).y(), shape.height());
}

// The names an assistive technology reads in the window, depth first (on the offscreen
// platform: those of the items that say how they are spoken, such as rolling numbers and
// the card's buttons).
void spokenNames(QAccessibleInterface* node, QStringList& names, int depth = 0) {
    // A null node ends the walk quietly, which also covers a window without an accessible
    // interface. The depth limit keeps a tree that refers back to itself from recursing without
    // end.
    if (node == nullptr || depth > 64) return;
    if (const QString name = node->text(QAccessible::Name); !name.isEmpty()) names.append(name);
    for (int i = 0; i < node->childCount(); ++i) spokenNames(node->child(i), names, depth + 1);
}
// An empty list can mean silence or that nothing was there to read. The test below therefore also
// reads a card, whose names must be found.
QStringList spokenNames(QQuickWindow& window) {
    QStringList names;
    spokenNames(QAccessible::queryAccessibleInterface(&window), names);
    return names;
}

TEST(NotchViews, TheCardsButtonsAreSpokenAsTheirStepsAndTheWingsAreNot) {
    viewsApplication();
    // The wings and the moments change by themselves, and none of their texts may be spoken,
    // percentages and captions included.
    for (const NotchView& quiet :
         {live(Live::share(0.42)), moment(Moment::start, "Backing up to Photos Drive", true, false, 0.5),
          moment(Moment::finished, "Backed up 4,000 photos", false)}) {
        NotchScene scene(quiet);
        EXPECT_EQ(spokenNames(scene.window()), QStringList()) << caseName(quiet.mode);
    }
    {
        NotchScene scene(card(true, true));
        const QStringList names = spokenNames(scene.window());
        EXPECT_TRUE(names.contains(QString::fromStdString(Words::key::notchStop()))) << names.join(", ").toStdString();
        EXPECT_TRUE(names.contains(QString::fromStdString(Words::key::notchPause())));
    }
    // The button's text and its spoken name are different words. The view carries just the text,
    // and the name has to follow it: the word for resuming is spoken as menuResume, the one for
    // pausing as notchPause. Stop is spoken the same in both cases.
    for (const bool resumes : {false, true}) {
        NotchView view = card(true, true);
        view.pause = resumes ? Words::key::progressResume() : Words::key::progressPause();
        NotchScene scene(view);
        EXPECT_EQ(accessibleName(scene.item(QStringLiteral("pill:pause"))).toStdString(),
                  resumes ? Words::key::menuResume() : Words::key::notchPause());
        EXPECT_EQ(accessibleName(scene.item(QStringLiteral("pill:stop"))).toStdString(), Words::key::notchStop());
    }
}

// No spot lies over the notch in a NotchScene, so a click in the middle reaches the shape itself.
// In the companion's panels the spot takes that click, as the last test checks.
TEST(NotchViews, AClickOnTheLiveWingsOpensTheApplication) {
    viewsApplication();
    NotchScene scene(live(Live::share(0.5)));
    QQuickItem& shape = scene.item(QStringLiteral("shape"));
    clickAt(scene.window(), scene.at(shape, {shape.width() / 2, shape.height() / 2}));
    EXPECT_EQ(scene.count("opened"), 1);
}

// The companion's panels as the application makes them: NotchShape in the application's
// accent over the companion's state, and the black spot over the notch.
class NullBus final : public larkspur::ui::NotchClaimer::Bus {
public:
    // Messages are dropped and no callback is kept, so the companion neither reaches other
    // applications nor hears from them during the test.
    void send(Message, const std::string&) override {}
    void watchQueries(std::function<void()>) override {}
    void stopQueries() override {}
};

// The visible notch panels: the shape's and the spot's.
std::vector<QQuickWindow*> shownPanels() {
    std::vector<QQuickWindow*> shown;
    // Goes through all top-level windows of the process and keeps the visible ones that refuse
    // focus, which sets the panels apart from ordinary windows. Their order means nothing, so the
    // caller tells them apart by width.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
            if (auto* quick = qobject_cast<QQuickWindow*>(window)) shown.push_back(quick);
    return shown;
}

TEST(NotchViews, TheCompanionsPanelsDrawTheWingsInTheApplicationsAccentAndTheSpotOpensTheApplication) {
    viewsApplication();
    // The seeded state has a run going on, which is what brings the companion to its live mode and
    // later keeps it there.
    WindowState state("copying");
    BackupModel& model = state.model();
    QQmlEngine engine;
    larkspur::ui::addKitImports(engine);
    // The geometry is made up rather than read from a real screen: a notch centred at 640 on a
    // screen 1280 wide. The result doesn't depend on the machine that runs the test.
    NotchCompanion companion(model, model.services().scheduler, model.services().steady, std::make_unique<NullBus>(), true, [] {
        return larkspur::ui::NotchGeometry{.screen = {.x = 0, .y = 0, .width = 1280, .height = 800},
                                           .centerX = 640,
                                           .notch = {.width = notch.width, .height = notch.height},
                                           .hasNotch = true};
    });
    NotchViews::install(companion, engine, larkspur::ui::AccentValue(model.context()->accent()));
    int opened = 0;
    companion.setOpenApp([&] { ++opened; });
    // The cast is to a reference, so a model with another kind of scheduler throws here instead of
    // leaving a null pointer.
    auto& scheduler = dynamic_cast<ManualScheduler&>(*model.services().scheduler);
    // Runs what is already due without letting time pass. The mode is asserted before the motion
    // is played, since the steps below make sense for the live wings alone.
    scheduler.advance(0);
    ASSERT_EQ(companion.state()->mode().toStdString(), "live");
    // The shape grows in and the wings fade in, as the controller's motion plays.
    larkspur::ui::test::StepClock clock;
    clock.settle();
    // Two clocks have to move: the step clock for the animations, and the scheduler for the
    // companion's own delays. The sizes and colours below are those after both.
    clock.advance(1000);
    scheduler.advance(0.5);  // the panel shrinks to the shape
    QCoreApplication::processEvents();

    const auto panels = shownPanels();
    ASSERT_EQ(panels.size(), 2U);
    // The shape's panel is the wider one, as it has a wing on each side of the notch while the
    // spot is as wide as the notch itself. The count asserted above makes both indexes valid.
    QQuickWindow* shapePanel = panels[0]->width() > panels[1]->width() ? panels[0] : panels[1];
    QQuickWindow* spot = shapePanel == panels[0] ? panels[1] : panels[0];
    EXPECT_EQ(spot->size(), QSize(200, 32));
    EXPECT_EQ(shapePanel->height(), 32);

    const QImage image = shot::grab(*shapePanel);
    shot::save(image, QStringLiteral("notch"), QStringLiteral("notch-panel-live"));
    QQuickItem* ring = shot::findItem(*shapePanel->contentItem(), QStringLiteral("ring"));
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->isVisible());
    // The accent comes from the model, not from a fixed pair as in halfway(), so this shows that
    // the application's choice reached the panel.
    const larkspur::Accent& accent = model.context()->accent();
    const QColor top = larkspur::ui::toQColor(accent.top.resolved(larkspur::Appearance::dark));
    const QColor bottom = larkspur::ui::toQColor(accent.bottom.resolved(larkspur::Appearance::dark));
    const QColor middle = QColor::fromRgbF((top.redF() + bottom.redF()) / 2, (top.greenF() + bottom.greenF()) / 2,
                                           (top.blueF() + bottom.blueF()) / 2);
    // The share comes from the seeded run and not from this test. With less than a quarter turn
    // the probe below would read the track instead of the arc, so that is ruled out first.
    const double sweep = ring->property("sweep").toDouble();
    ASSERT_GT(sweep, 0.25) << "the arc reaches three o'clock";
    EXPECT_TRUE(shot::sameColour(shot::probe(image, ring->mapToScene(QPointF(12.5, 6.5))), middle, 10));
    EXPECT_TRUE(shot::sameColour(shot::probe(image, QPointF(shapePanel->width() / 2.0, 16)), black))
        << "black where the notch is";

    // The spot takes the click on the notch: back to rest, then the main window.
    const QPointF centre(100, 16);
    // The event goes to the spot's own window, in its coordinates: the middle of 200 by 32. The
    // shape's panel is not told of it.
    QMouseEvent down(QEvent::MouseButtonPress, centre, centre, spot->mapToGlobal(centre), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(spot, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, centre, centre, spot->mapToGlobal(centre), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(spot, &up);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
    // Lets whatever the click scheduled run first, so the mode is read after the return to rest
    // and not before it.
    scheduler.advance(0);
    EXPECT_EQ(companion.state()->mode().toStdString(), "live") << "the wings stay while the run goes on";
}

}  // namespace
}  // namespace orrery::views::test
