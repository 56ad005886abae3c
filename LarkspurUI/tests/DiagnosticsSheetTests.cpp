/*
 * Drives the diagnostics sheet in a real window with mouse and keys, and checks what it hands to
 * the outside. The fixture opens the sheet and gives it calls that end in a recorder, so mail
 * links and clipboard text can be read back instead of leaving the process. Tests of the copy mark
 * move time by hand with a step clock.
 */
#include "LarkspurUI/DiagnosticsCalls.h"
#include "testing/RecordingCalls.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include "QuickScene.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QTest>

#include <tuple>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;

// The selection test counts character positions in this text, so a change to its first two lines
// moves them.
const char* const report = "Orrery report\nVersion: 2.1 (41)\nLinux: 6.1.0\nComputer: Pine64\n\n"
                           "09:10:00 run: copied 3 files\n\nLog since Orrery last opened.";

// A window with the sheet open over it, its calls recording.
class Sheet : public testing::Test {
protected:
    // Throws where the sheet is missing, as gtest's fatal ASSERT macros can't be used in a
    // constructor. The window must be active before a test sends keys, and the sheet fully open
    // before it is clicked.
    Sheet() {
        sheet = scene.root().findChild<QObject*>("sheet");
        if (sheet == nullptr) throw std::runtime_error("no sheet");
        sheet->setProperty("calls", QVariant::fromValue(static_cast<QObject*>(&calls)));
        sheet->setProperty("text", QString::fromUtf8(report));
        scene.window().requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
        EXPECT_TRUE(larkspur::test::processEventsUntil([&] { return sheet->property("opened").toBool(); }));
    }

    // Searches from the window's content item, not the scene's root, and throws with the name when
    // nothing is found, so callers never get a null.
    QQuickItem& item(const char* name) {
        QQuickItem* found = test::findItem(*scene.window().contentItem(), QString::fromLatin1(name));
        if (found == nullptr) throw std::runtime_error(std::string("no item ") + name);
        return *found;
    }

    void click(const char* name) {
        QQuickItem& button = item(name);
        QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier,
                          button.mapToScene(QPointF(button.width() / 2, button.height() / 2)).toPoint());
    }

    // Runs events until the sheet is no longer visible; false when that doesn't happen in time.
    bool closed() {
        return larkspur::test::processEventsUntil([&] { return !sheet->property("visible").toBool(); });
    }

    QuickScene scene{R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 600; height: 540
            DiagnosticsSheet { objectName: "sheet"; visible: true }
        })"};
    // Declared before `calls`, whose initialiser takes its functions from here.
    orrery::test::RecordingCalls recording;
    DiagnosticsCalls calls{{.app = "Orrery", .version = "2.1", .build = "41", .address = "help@example.com"},
                           recording.calls()};
    QObject* sheet = nullptr;
};

TEST_F(Sheet, ReturnHandsTheReportToTheMailClientAndCloses) {
    QTest::keyClick(&scene.window(), Qt::Key_Return);
    ASSERT_TRUE(closed());
    ASSERT_EQ(recording.opened.size(), 1u);
    const std::vector<Url::QueryItem> items = recording.opened[0].queryItems();
    EXPECT_EQ(recording.opened[0].path(), "help@example.com");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].value, "Orrery report 2.1 (41)");
    QString body = QString::fromStdString(items[1].value.value_or(""));
    // The mail body has its line ends as CRLF, so they are turned back before the comparison.
    EXPECT_EQ(body.replace("\r\n", "\n").toStdString(), report);
    // Sending by mail leaves the clipboard alone.
    EXPECT_EQ(recording.board->text(), "");
}

TEST_F(Sheet, EscapeAndCancelOnlyClose) {
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    EXPECT_TRUE(closed());
    // Opens the same sheet again, so the last check covers both ways of closing.
    sheet->setProperty("visible", true);
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return sheet->property("opened").toBool(); }));
    click("cancel");
    EXPECT_TRUE(closed());
    EXPECT_TRUE(recording.opened.empty());
}

TEST_F(Sheet, TheMailButtonSendsAndCloses) {
    click("openInMail");
    EXPECT_TRUE(closed());
    EXPECT_EQ(recording.opened.size(), 1u);
}

TEST_F(Sheet, CopyPutsTheTextOnTheClipboardAndChecksUntilTheFirstPressEnds) {
    // Times from the first press: the second comes at 1000 ms, the check still shows at 1400 and
    // is gone at 1600.
    test::StepClock clock;
    const auto symbol = [&] { return item("copySymbol").property("name").toString().toStdString(); };
    EXPECT_EQ(symbol(), "doc.on.doc");
    click("copy");
    EXPECT_EQ(recording.board->text(), report);
    EXPECT_EQ(symbol(), "checkmark");

    // Overwritten so that the second press has to copy again, even while the check still shows.
    recording.board->setText("something else");
    clock.advance(1000);
    click("copy");
    EXPECT_EQ(recording.board->text(), report);
    clock.advance(400);
    EXPECT_TRUE(sheet->property("copied").toBool());
    // 1.5 s after the first press the check goes, though the second press waits on.
    clock.advance(200);
    EXPECT_FALSE(sheet->property("copied").toBool());
    EXPECT_EQ(symbol(), "doc.on.doc");
    // Now at 2600 ms, past the 2500 at which the second press's own 1.5 s ends, and the sheet is
    // still open.
    clock.advance(1000);
    EXPECT_FALSE(sheet->property("copied").toBool());
    EXPECT_TRUE(sheet->property("visible").toBool());
}

TEST_F(Sheet, TheReportCanBeSelectedInPart) {
    test::grab(scene.window());  // lays the sheet out where it is drawn
    QQuickItem& box = item("report");
    // Gives the window point of a character position: one pixel right of the cursor's place there,
    // at half the line's height.
    const auto at = [&](int position) {
        QRectF rectangle;
        QMetaObject::invokeMethod(&box, "positionToRectangle", Q_RETURN_ARG(QRectF, rectangle), Q_ARG(int, position));
        return box.mapToScene(QPointF(rectangle.x() + 1, rectangle.center().y())).toPoint();
    };
    // A drag across "Orrery" of the first line, then across "2.1" of the second, once
    // the box has the focus.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, at(40));
    // The first line is 13 characters and a line break, so the second starts at 14; "Version: "
    // takes 9 more, which puts "2.1" at 23 up to, not including, 26. The click at 40 was in the
    // third line, clear of both ranges.
    for (const auto& [from, to, expected] : {std::tuple{0, 6, "Orrery"}, std::tuple{23, 26, "2.1"}}) {
        QTest::mousePress(&scene.window(), Qt::LeftButton, Qt::NoModifier, at(from));
        QTest::mouseMove(&scene.window(), at(to));
        QTest::mouseRelease(&scene.window(), Qt::LeftButton, Qt::NoModifier, at(to));
        EXPECT_EQ(box.property("selectedText").toString().toStdString(), expected);
    }
    EXPECT_TRUE(box.property("readOnly").toBool());
    EXPECT_EQ(box.property("text").toString().toStdString(), report);
}

}  // namespace
}  // namespace larkspur::ui
