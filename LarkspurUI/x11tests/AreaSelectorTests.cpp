/*
 * Exercises AreaSelector against a live X server: a test starts a pick over a backdrop window,
 * sends pointer or key input through xdotool, and checks the answer, the screen grabs and the
 * clean-up. The pick's callback appends to `answers`, which the tests poll with waitUntil, because
 * input from the separate xdotool process arrives only while the event loop runs. The coordinates
 * assume a screen 800 pixels high.
 */
#include "LarkspurUI/AreaSelector.h"

#include "X11Harness.h"
#include "testing/ui/Screenshot.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

namespace larkspur::ui {
namespace {

using test::waitUntil;
using test::xdotool;

// A window of colour bands under the selection, so that what the overlay shows of the
// screen can be told from a plain background.
class Backdrop : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient bands(0, 0, width(), height());
        bands.setColorAt(0, QColor(230, 60, 40));
        bands.setColorAt(0.5, QColor(40, 200, 90));
        bands.setColorAt(1, QColor(40, 80, 230));
        painter.fillRect(QRect(QPoint(0, 0), size()), bands);
    }
};

// Hidden windows are listed too, so an empty result means the overlays are gone and not merely
// hidden.
std::vector<QWindow*> panels() {
    std::vector<QWindow*> out;
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->objectName() == QLatin1String(AreaSelector::panelName)) out.push_back(window);
    return out;
}

// The empty case is ruled out first because all_of holds for an empty list, which would end the
// wait before any overlay exists.
bool panelsExposed() {
    const auto shown = panels();
    return !shown.empty() && std::ranges::all_of(shown, [](QWindow* w) { return w->isExposed(); });
}

QImage wholeScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// Receives the key presses that reach it, to show that no filter swallows them any more.
struct KeyCatcher : QObject {
    int escapes = 0;
    bool event(QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) ++escapes;
        return QObject::event(event);
    }
};

class AreaSelectorX11 : public test::X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        backdrop = std::make_unique<Backdrop>();
        backdrop->setFlags(Qt::Window | Qt::FramelessWindowHint);
        backdrop->setGeometry(QGuiApplication::primaryScreen()->geometry());
        backdrop->show();
        ASSERT_TRUE(waitUntil([&] { return backdrop->isExposed(); }));
        selector = std::make_unique<AreaSelector>();
        ASSERT_EQ(xdotool({"mousemove", "640", "400"}), 0);
        // The pointer's move reaches Qt after xdotool has exited, so wait for it; each test then
        // starts from the same pointer position.
        ASSERT_TRUE(waitUntil([] { return QCursor::pos() == QPoint(640, 400); }));
    }

    // Starts a pick and waits until its overlays are up.
    void startPick() {
        selector->pick(AreaSelector::Look{.hint = QStringLiteral("Drag over the area to keep")},
                      [this](std::optional<ScreenArea::Rect> area) { answers.push_back(area); });
        ASSERT_TRUE(waitUntil(panelsExposed));
    }

    // After a pick: no overlay, no pushed cursor, and Escape reaches the application again.
    void expectTornDown() {
        EXPECT_TRUE(waitUntil([] { return panels().empty(); }));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        KeyCatcher catcher;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent passes through the application's event filters first, so a leftover filter
        // that swallows Escape would keep the count at 0.
        QCoreApplication::sendEvent(&catcher, &escape);
        EXPECT_EQ(catcher.escapes, 1);
    }

    std::unique_ptr<Backdrop> backdrop;
    std::unique_ptr<AreaSelector> selector;
    // One entry per callback: an empty list means no answer yet, an entry of nullopt a pick that
    // ended without an area.
    std::vector<std::optional<ScreenArea::Rect>> answers;
};

TEST_F(AreaSelectorX11, ADragAnswersItsRectangleAndTheOverlayShowsTheScreenThroughTheHole) {
    const QImage before = wholeScreen();
    startPick();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // The button stays down after this call, so the overlay can be examined in the middle of the
    // drag.
    ASSERT_EQ(xdotool({"mousemove", "200", "200", "mousedown", "1", "mousemove", "300", "250", "mousemove", "400", "300"}),
              0);
    const QPointF inHole(300, 250), outside(100, 600);
    // Black at alpha 82 of 255 keeps about 68 % of what lies beneath: a channel of 200 becomes
    // about 136.
    const QColor dimmed = test::composed(QColor(0, 0, 0, 82), test::probe(before, outside));
    QImage during;
    // Grabs repeat until the overlay has repainted. Blending may round, hence the 3 outside; the
    // hole must match the earlier grab exactly.
    ASSERT_TRUE(waitUntil([&] {
        during = wholeScreen();
        return test::sameColour(test::probe(during, outside), dimmed, 3) &&
               test::sameColour(test::probe(during, inHole), test::probe(before, inHole), 0);
    })) << "dimmed outside, the screen as it was inside the selection";
    test::save(during, "area-selection", "area-selection-dragging");
    EXPECT_TRUE(test::notBlank(during));
    // The size label's pill sits right-aligned below the selection: dark, not the backdrop.
    const QColor pill = test::probe(during, QPointF(396, 319));
    EXPECT_LT(pill.lightness(), 60) << pill.name().toStdString();
    EXPECT_TRUE(answers.empty());

    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !answers.empty(); }));
    // 800 high: Qt's (200, 200) to (400, 300) is (200, 500) to (400, 600) upwards.
    const std::optional<ScreenArea::Rect> expected = ScreenArea::Rect{.x = 200, .y = 500, .width = 200, .height = 100};
    // Comparing the whole list also shows that the drag answered exactly once.
    EXPECT_EQ(answers, std::vector<std::optional<ScreenArea::Rect>>{expected});
    expectTornDown();
}

TEST_F(AreaSelectorX11, EscapeAndARightClickAnswerNone) {
    for (const QStringList& cancel : {QStringList{"key", "Escape"}, QStringList{"click", "3"}}) {
        // Without this the second round's wait would end at once on the first round's answer.
        answers.clear();
        startPick();
        ASSERT_EQ(xdotool(cancel), 0);
        ASSERT_TRUE(waitUntil([&] { return !answers.empty(); })) << cancel.join(' ').toStdString();
        EXPECT_EQ(answers, std::vector<std::optional<ScreenArea::Rect>>{std::nullopt});
        expectTornDown();
    }
}

}  // namespace
}  // namespace larkspur::ui
