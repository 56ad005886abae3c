#include "LarkspurUI/AreaSelector.h"

#include "X11Harness.h"
#include "testing/ui/Screenshot.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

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

std::vector<QWindow*> panels() {
    std::vector<QWindow*> out;
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->objectName() == QLatin1String(AreaSelector::panelName)) out.push_back(window);
    return out;
}

bool panelsExposed() {
    const auto shown = panels();
    return !shown.empty() && std::ranges::all_of(shown, [](QWindow* w) { return w->isExposed(); });
}

QImage wholeScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// One pixel of the screen as shown now: cheaper than the whole screen while waiting.
QColor onScreen(QPointF point) {
    return QGuiApplication::primaryScreen()->grabWindow(0, int(point.x()), int(point.y()), 1, 1).toImage().pixelColor(0, 0);
}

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
        QCoreApplication::sendEvent(&catcher, &escape);
        EXPECT_EQ(catcher.escapes, 1);
    }

    std::unique_ptr<Backdrop> backdrop;
    std::unique_ptr<AreaSelector> selector;
    std::vector<std::optional<ScreenArea::Rect>> answers;
};

TEST_F(AreaSelectorX11, ADragAnswersItsRectangleAndTheOverlayShowsTheScreenThroughTheHole) {
    const QImage before = wholeScreen();
    startPick();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // The hint's dark pill in the middle of the screen under the pointer, until the press.
    const QPointF middle(640, 386);  // above the text, inside the pill
    EXPECT_TRUE(waitUntil([&] { return onScreen(middle).lightness() < 40; }));
    ASSERT_EQ(xdotool({"mousemove", "200", "200", "mousedown", "1", "mousemove", "300", "250", "mousemove", "400", "300"}),
              0);
    const QPointF inHole(300, 250), outside(100, 600);
    const QColor dimmed = test::composed(QColor(0, 0, 0, 82), test::probe(before, outside));
    // The whole screen is dimmed from the start; the hole opens once the drag is drawn.
    ASSERT_TRUE(waitUntil([&] { return test::sameColour(onScreen(inHole), test::probe(before, inHole), 0); }));
    const QImage during = wholeScreen();
    EXPECT_TRUE(test::sameColour(test::probe(during, outside), dimmed, 3));
    test::save(during, "area-selection", "area-selection-dragging");
    EXPECT_TRUE(test::sameColour(test::probe(during, middle),
                                 test::composed(QColor(0, 0, 0, 82), test::probe(before, middle)), 3));
    EXPECT_TRUE(test::notBlank(during));
    // The size label's pill sits right-aligned below the selection: dark, not the backdrop.
    const QColor pill = test::probe(during, QPointF(396, 319));
    EXPECT_LT(pill.lightness(), 60) << pill.name().toStdString();
    EXPECT_TRUE(answers.empty());

    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !answers.empty(); }));
    // 800 high: Qt's (200, 200) to (400, 300) is (200, 500) to (400, 600) upwards.
    const std::optional<ScreenArea::Rect> expected = ScreenArea::Rect{.x = 200, .y = 500, .width = 200, .height = 100};
    EXPECT_EQ(answers, std::vector<std::optional<ScreenArea::Rect>>{expected});
    expectTornDown();
}

TEST_F(AreaSelectorX11, EscapeAndARightClickAnswerNone) {
    for (const QStringList& cancel : {QStringList{"key", "Escape"}, QStringList{"click", "3"}}) {
        answers.clear();
        startPick();
        ASSERT_EQ(xdotool(cancel), 0);
        ASSERT_TRUE(waitUntil([&] { return !answers.empty(); })) << cancel.join(' ').toStdString();
        EXPECT_EQ(answers, std::vector<std::optional<ScreenArea::Rect>>{std::nullopt});
        expectTornDown();
    }
}

// The test plays the window manager: it reports another process's window as active and
// takes the root's redirect, through which activation requests reach a window manager.
class AreaSelectorFrontWindow : public AreaSelectorX11 {
protected:
    void SetUp() override {
        AreaSelectorX11::SetUp();
        if (IsSkipped()) return;
        wm.reset(xcb_connect(nullptr, nullptr));
        ASSERT_EQ(xcb_connection_has_error(wm.get()), 0);
        root = xcb_setup_roots_iterator(xcb_get_setup(wm.get())).data->root;
        const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        ASSERT_EQ(xcb_request_check(wm.get(), xcb_change_window_attributes_checked(wm.get(), root, XCB_CW_EVENT_MASK,
                                                                                   &redirect)),
                  nullptr);
        other = xcb_generate_id(wm.get());
        xcb_create_window(wm.get(), XCB_COPY_FROM_PARENT, other, root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const uint32_t anotherProcess = 1;
        setProperty(other, "_NET_WM_PID", XCB_ATOM_CARDINAL, anotherProcess);
    }

    uint32_t atom(const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(wm.get(), xcb_intern_atom(wm.get(), 0, uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : 0;
    }
    void setProperty(uint32_t window, const char* name, uint32_t type, uint32_t value) {
        xcb_change_property(wm.get(), XCB_PROP_MODE_REPLACE, window, atom(name), type, 32, 1, &value);
        std::free(xcb_get_input_focus_reply(wm.get(), xcb_get_input_focus(wm.get()), nullptr));  // a round trip
    }
    // The windows whose activation was asked for so far.
    std::vector<uint32_t> activationRequests() {
        const uint32_t type = atom("_NET_ACTIVE_WINDOW");
        while (xcb_generic_event_t* event = xcb_poll_for_event(wm.get())) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == type)
                requests.push_back(message->window);
            std::free(event);
        }
        return requests;
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> wm{nullptr, &xcb_disconnect};
    uint32_t root = 0, other = 0;
    std::vector<uint32_t> requests;
};

TEST_F(AreaSelectorFrontWindow, AnotherApplicationsWindowIsBroughtBackAndOursIsNot) {
    setProperty(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, other);
    startPick();
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !answers.empty(); }));
    EXPECT_TRUE(waitUntil([&] { return !activationRequests().empty(); }));
    EXPECT_EQ(activationRequests(), std::vector<uint32_t>{other});

    // Our own window in front: nothing is asked for.
    setProperty(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, uint32_t(backdrop->winId()));
    setProperty(uint32_t(backdrop->winId()), "_NET_WM_PID", XCB_ATOM_CARDINAL, uint32_t(::getpid()));
    answers.clear();
    requests.clear();
    startPick();
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !answers.empty(); }));
    std::free(xcb_get_input_focus_reply(wm.get(), xcb_get_input_focus(wm.get()), nullptr));
    EXPECT_TRUE(activationRequests().empty());
}

}  // namespace
}  // namespace larkspur::ui
