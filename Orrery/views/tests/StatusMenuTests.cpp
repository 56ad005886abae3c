// The tray item's panel over the model in the named window states: what it shows, the
// pictures it draws, and what its buttons do.
#include "Orrery/views/StatusMenuValues.h"

#include "LarkspurUI/Kit.h"
#include "LarkspurUI/KitImports.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ModelProbe.h"
#include "OrreryCore/texts/Words.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/ui/Screenshot.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orrery::views::test {
namespace {

namespace shot = larkspur::ui::test;

// The panel's content over a state's model, shown in a window of its size.
class Panel {
public:
    // The component is made in two steps so that the model and the visual parent are in place
    // before completeCreate() finishes the bindings and runs the completion handlers. A file that
    // fails to load, or whose root is not a QQuickItem, throws here, so a constructed Panel has a
    // root.
    Panel(QQmlEngine& engine, BackupModel& model, bool dark) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Orrery/Views/qml/StatusMenu.qml")));
        made_.reset(component.beginCreate(engine.rootContext()));
        root_ = qobject_cast<QQuickItem*>(made_.get());
        if (root_ == nullptr) throw std::runtime_error(component.errorString().toStdString());
        component.setInitialProperties(made_.get(), {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}});
        root_->setParentItem(window_.contentItem());
        component.completeCreate();
        // Passing true creates the attached Kit if the root has none yet. Appearance and offscreen
        // mode are set before the window is shown, so the first frame is already drawn with them.
        auto* kit = qobject_cast<larkspur::ui::Kit*>(qmlAttachedPropertiesObject<larkspur::ui::Kit>(root_, true));
        kit->setAppearance(dark ? larkspur::ui::Kit::Dark : larkspur::ui::Kit::Light);
        kit->setOffscreen(true);
        // The window takes the height the content asks for, and the root is then stretched to that
        // same implicit height, so a grab of the window holds the whole panel.
        window_.resize(int(root_->width()), int(root_->implicitHeight()));
        root_->setHeight(root_->implicitHeight());
        window_.show();
    }

    QQuickWindow& window() { return window_; }
    QQuickItem& root() { return *root_; }
    // Reads the C++ object back out of the root's `values` property, which must hold a
    // StatusMenuValues.
    StatusMenuValues& values() { return *qobject_cast<StatusMenuValues*>(root_->property("values").value<QObject*>()); }
    QQuickItem* find(const QString& name) { return shot::findItem(*root_, name); }
    // The buttons' object names, leading first.
    std::vector<std::string> buttons() {
        std::vector<std::string> names;
        QQuickItem* row = find(QStringLiteral("buttons"));
        if (row == nullptr) return names;
        // Children without the name prefix are skipped. The suffix puts order and emphasis into
        // one comparison: a prominent button named button-open is listed as "button-open
        // prominent".
        for (QQuickItem* child : row->childItems())
            if (child->objectName().startsWith(QStringLiteral("button-")))
                names.push_back(child->objectName().toStdString() +
                                (child->property("prominent").toBool() ? " prominent" : ""));
        return names;
    }

private:
    QQuickWindow window_;
    // Owns the root; setParentItem() gives it only a visual parent. Declared after the window, it
    // is destroyed first, while the window's content item still exists.
    std::unique_ptr<QObject> made_;
    QQuickItem* root_ = nullptr;
};

// Each test builds its own window state and loads the panel through the fixture's engine, which
// outlives every Panel a test makes.
class StatusMenuTest : public ::testing::Test {
protected:
    StatusMenuTest() { larkspur::ui::addKitImports(engine); }
    // Declared before the engine because members are initialised in this order: the application
    // must exist before a QQmlEngine is made.
    QGuiApplication& application = viewsApplication();
    QQmlEngine engine;
};

TEST_F(StatusMenuTest, EachStateShowsItsLinesProgressAndButtons) {
    // `picture` names the saved screenshot, `state` picks the window state, and `buttons` is
    // written in the form Panel::buttons() returns.
    struct Case {
        const char* picture;
        const char* state;
        bool progress;
        std::vector<std::string> buttons;
    };
    // One button is prominent when nothing runs: Back Up Now where it is offered, otherwise Open,
    // as in the no-drive case. While something runs, Stop takes the first place and neither button
    // is prominent.
    const std::vector<Case> cases{
        {"idle", "ready", false, {"button-backUpNow prominent", "button-open"}},
        {"running", "copying", true, {"button-stop", "button-open"}},
        {"check", "check", true, {"button-stop", "button-open"}},
        {"cannot-back-up", "no-drive", false, {"button-open prominent"}},
    };
    for (const Case& c : cases) {
        for (const bool dark : {true, false}) {
            SCOPED_TRACE(std::string(c.picture) + (dark ? " dark" : " light"));
            WindowState state(c.state);
            BackupModel& model = state.model();
            Panel panel(engine, model, dark);
            EXPECT_EQ(panel.root().width(), 300);
            EXPECT_EQ(panel.buttons(), c.buttons);

            // The status line, then every line about the next backup, as the model gives them.
            const BackupModel::Foot foot = model.rules().foot(true);
            std::vector<std::string> expected{foot.line};
            for (const std::string& line : model.rules().nextBackupLine()) expected.push_back(line);
            std::vector<std::string> shown;
            for (const QVariant& line : panel.values().lines())
                shown.push_back(line.toMap().value(QStringLiteral("text")).toString().toStdString());
            EXPECT_EQ(shown, expected);

            QQuickItem* bar = panel.find(QStringLiteral("progress"));
            // The bar must be found in the idle states too: it is hidden there, not absent.
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->isVisible(), c.progress);
            const QImage image = shot::grab(panel.window());
            // Saved before the checks on it, so a failing case still leaves its picture, such as
            // idle-dark.
            shot::save(image, QStringLiteral("status-menu"),
                       QStringLiteral("%1-%2").arg(QLatin1String(c.picture), dark ? "dark" : "light"));
            EXPECT_TRUE(shot::notBlank(image));
            // What follows reads foot.value, which is dereferenced only for the states that show
            // progress.
            if (!c.progress) continue;
            EXPECT_NEAR(bar->property("value").toDouble(), *foot.value, 1e-9);
            EXPECT_EQ(bar->property("title").toString().toStdString(), foot.label.value_or(Words::key::axBackupProgress()));
            // The fill, at its middle, is the accent: halfway down its gradient.
            QQuickItem* fill = shot::findItem(*bar, QStringLiteral("fill"));
            ASSERT_NE(fill, nullptr);
            // Guards the sample below: on a sliver of a fill, the middle would lie too close to
            // its edges to give a clean colour.
            ASSERT_GT(fill->width(), 4);
            // The fill's own coordinates are turned into scene coordinates, which are those of the
            // grabbed window.
            const QPointF middle = fill->mapToScene(QPointF(fill->width() / 2, fill->height() / 2));
            // Passing false only looks up the Kit the Panel constructor attached, so the expected
            // colours come from the appearance under test.
            const auto* kit = qmlAttachedPropertiesObject<larkspur::ui::Kit>(&panel.root(), false);
            const QColor top = kit->property("accentTop").value<QColor>();
            const QColor bottom = kit->property("accentBottom").value<QColor>();
            const QColor halfway = QColor::fromRgbF((top.redF() + bottom.redF()) / 2, (top.greenF() + bottom.greenF()) / 2,
                                                    (top.blueF() + bottom.blueF()) / 2);
            EXPECT_TRUE(shot::sameColour(shot::probe(image, middle), halfway, 24));
        }
    }
}

TEST_F(StatusMenuTest, TheHeaderNamesTheApplicationAndTheLinesFollowTheModel) {
    WindowState state("ready");
    BackupModel& model = state.model();
    Panel panel(engine, model, true);
    EXPECT_EQ(panel.values().appName().toStdString(), Words::appName());
    const qsizetype before = panel.values().lines().size();
    // Two triggers are switched on at once. The panel may catch up only when events run, hence the
    // wait for more lines than before.
    model.scheduling()->change(Schedule{.onConnect = true, .nightly = true});
    ASSERT_TRUE(spinUntil([&] { return panel.values().lines().size() > before; }))
        << "the schedule's lines join the panel";
    // Built after the wait, from the model as it now stands, so the whole text is compared and not
    // just the number of lines.
    std::vector<std::string> expected{model.rules().foot(true).line};
    for (const std::string& line : model.rules().nextBackupLine()) expected.push_back(line);
    std::vector<std::string> shown;
    for (const QVariant& line : panel.values().lines())
        shown.push_back(line.toMap().value(QStringLiteral("text")).toString().toStdString());
    EXPECT_EQ(shown, expected);
}

TEST_F(StatusMenuTest, ACountThatChangesRollsInTheNumberItAlreadyShows) {
    WindowState state("copying");
    BackupModel& model = state.model();
    Panel panel(engine, model, true);
    QQuickItem* number = panel.find(QStringLiteral("number"));
    ASSERT_NE(number, nullptr);
    const QString before = number->property("text").toString();
    // A copy of the progress the state already holds, so the fields not set below keep their
    // values.
    RunProgress further = *model.photos()->progress();
    further.sequence += 1;
    further.filesDone = 2'000;
    further.bytesDone = 6'000'000'000;
    ModelProbe(model).setProgress(further);
    // The percentage is worked out from the same progress, so the two values the model holds
    // agree.
    ModelProbe(model).setShownPercent(hub::PhotosRun::percentShown(further));
    // The item is looked up again on each turn, so the wait would also end if a new item had
    // replaced the old one. The pointer comparison below tells the two apart.
    ASSERT_TRUE(spinUntil([&] { return panel.find(QStringLiteral("number"))->property("text").toString() != before; }));
    EXPECT_EQ(panel.find(QStringLiteral("number")), number) << "the same item rolls to the new count";
}

TEST_F(StatusMenuTest, StopLeavesThePanelOpenAndTheOtherButtonsCloseItBeforeActing) {
    std::vector<std::string> done;
    const auto wire = [&](StatusMenuValues& values, BackupModel& model) {
        // Logs the origin at the moment of closing, which shows whether a backup had been asked
        // for by then.
        values.closePanel = [&] { done.push_back("close, origin " + model.photos()->originValue().toStdString()); };
        values.openWindow = [&] { done.push_back("open window"); };
    };
    {
        WindowState state("check");
        BackupModel& model = state.model();
        // Gives the check a stop the test can query, to see whether a press reached it.
        ModelProbe(model).checkStop() = std::make_shared<FilesStop>();
        StatusMenuValues values;
        values.setModel(&model);
        wire(values, model);
        values.press(QStringLiteral("backUpNow"));  // not offered while a check runs
        EXPECT_TRUE(done.empty());
        EXPECT_FALSE(ModelProbe(model).checkStop()->isStopped());
        values.press(QStringLiteral("stop"));
        EXPECT_TRUE(ModelProbe(model).checkStop()->isStopped());
        EXPECT_TRUE(done.empty()) << "Stop keeps the panel open";
    }
    {
        WindowState state("ready");
        BackupModel& model = state.model();
        // Seeds an origin that differs from the one a press sets. Back Up Now closes first and
        // logs nightly, then asks and makes it manual; Open then logs manual and opens the window.
        // Asking before closing would make the first entry manual.
        model.photos()->askedBy(NotchPlan::Origin::nightly);
        StatusMenuValues values;
        values.setModel(&model);
        wire(values, model);
        values.press(QStringLiteral("backUpNow"));
        values.press(QStringLiteral("open"));
        // The backup was asked for after the close, as a manual one.
        EXPECT_EQ(done, (std::vector<std::string>{"close, origin nightly", "close, origin manual", "open window"}));
    }
}

}  // namespace
}  // namespace orrery::views::test
