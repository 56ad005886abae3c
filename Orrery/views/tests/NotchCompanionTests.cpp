// The notch companion over a seeded model on Qt's offscreen platform: the run state, the
// settings store and the scheduler reach the controller, its panel stands where the
// controller puts it, and its state notifies field by field.
#include "Orrery/views/NotchCompanion.h"

#include "LarkspurKit/AppContext.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ManualScheduler.h"
#include "testing/model/ModelProbe.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orrery::views::test {
namespace {

using larkspur::ui::NotchClaimer;

// The companion owns its bus through a unique_ptr, so the log lives in the fixture and is held
// here by reference. Tests can then read it without reaching into the companion.
class RecordingBus final : public NotchClaimer::Bus {
public:
    explicit RecordingBus(std::vector<std::string>& sent) : sent_(sent) {}
    // Only the kind and order of messages are kept. The string argument is dropped, and whatever
    // is not a claim is logged as "release".
    void send(Message message, const std::string&) override {
        sent_.push_back(message == Message::claim ? "claim" : "release");
    }
    // The callback is discarded, so no query ever reaches the companion through this bus.
    void watchQueries(std::function<void()>) override {}
    void stopQueries() override {}

private:
    std::vector<std::string>& sent_;
};

class NotchCompanionTest : public ::testing::Test {
protected:
    explicit NotchCompanionTest(const std::string& name = "ready") : state(name) { viewsApplication(); }

    // Has to run before view() is used, since companion is null until then. The closing advance(0)
    // lets work that is already due run before a test reads the state.
    void make(NotchCompanion::Geometry geometry = {}) {
        companion = std::make_unique<NotchCompanion>(model(), model().services().scheduler, model().services().steady,
                                                     std::make_unique<RecordingBus>(sent), true,
                                                     std::move(geometry));
        scheduler().advance(0);
    }
    BackupModel& model() { return state.model(); }
    // A cast to a reference throws std::bad_cast if the model was seeded with another kind of
    // scheduler, rather than yielding null.
    ManualScheduler& scheduler() { return dynamic_cast<ManualScheduler&>(*model().services().scheduler); }
    NotchViewState& view() { return *companion->state(); }
    // The visible top-level windows that are notch panels (every other window is hidden).
    std::vector<QWindow*> shownPanels() const {
        std::vector<QWindow*> shown;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && window->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) shown.push_back(window);
        return shown;
    }

    // Member order matters: destruction runs in reverse, so the companion goes first, while the
    // log its bus writes to and the model it was built on still exist.
    WindowState state;
    std::vector<std::string> sent;
    std::unique_ptr<NotchCompanion> companion;
};

TEST_F(NotchCompanionTest, AScheduledBackupShowsItsPillBelowTheTopOfTheScreenAndClaimsTheNotch) {
    make();
    EXPECT_EQ(view().mode().toStdString(), "idle");
    // The origin and the progress are both in place before advance(0), so the checks below see the
    // combined result.
    model().photos()->askedBy(NotchPlan::Origin::nightly);
    ModelProbe(model()).setProgress(RunProgress{.phase = RunProgress::Phase::copying, .filesTotal = 10});
    scheduler().advance(0);
    EXPECT_EQ(view().mode().toStdString(), "moment");
    EXPECT_EQ(view().moment(), QVariant(QStringLiteral("start")));
    EXPECT_EQ(view().caption(), "Backing up to Photos Drive");
    EXPECT_EQ(view().shape(), QSizeF(340, 64));
    EXPECT_EQ(view().notch(), QSizeF(0, 0));
    EXPECT_FALSE(view().motion().none());
    EXPECT_EQ(sent, std::vector<std::string>{"claim"});

    // Offscreen no panel reserves the top of the screen: the pill hangs 8 points below it.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto panels = shownPanels();
    ASSERT_EQ(panels.size(), 1U);
    // The panel is centred by subtracting half its width, 170. On a screen 800 wide starting at x
    // 0 it would span 230 to 570.
    EXPECT_EQ(panels.front()->geometry(),
              QRect(screen.x() + screen.width() / 2 - 170, screen.y() + 8, 340, 64));

    // Leaving takes two steps: at 3.4 the mode is already idle but the panel is still visible, and
    // by 3.85 in total it is hidden.
    scheduler().advance(3.4);
    EXPECT_EQ(view().mode().toStdString(), "idle");
    EXPECT_EQ(shownPanels().size(), 1U);
    scheduler().advance(0.45);
    EXPECT_TRUE(shownPanels().empty());

    ModelProbe(model()).setProgress(std::nullopt);
    scheduler().advance(0);
    // The whole log is compared, so a repeated claim or release would fail here too.
    EXPECT_EQ(sent, (std::vector<std::string>{"claim", "release"}));
}

// Starts each test with the companion already made over the "copying" state, on a screen with a
// notch. The notch is 200 wide around x 756, the middle of 1512, so it spans 656 to 856.
class NotchedCompanionTest : public NotchCompanionTest {
protected:
    NotchedCompanionTest() : NotchCompanionTest("copying") {
        make([] {
            return larkspur::ui::NotchGeometry{.screen = {.x = 0, .y = 0, .width = 1512, .height = 982},
                                               .centerX = 756,
                                               .notch = {.width = 200, .height = 32},
                                               .hasNotch = true};
        });
    }
};

TEST_F(NotchedCompanionTest, TheCompanionSwitchedOffInTheSettingsLeavesAtOnceAndComesBack) {
    ASSERT_EQ(view().mode().toStdString(), "live");
    // The live shape is the notch plus one wing on either side, at the notch's own height. A wing
    // of 50 would give 300 by 32.
    EXPECT_EQ(view().shape(), QSizeF(200 + 2 * NotchCompanion::wingWidth(), 32));
    EXPECT_EQ(view().live().toMap().value("kind"), "share");
    EXPECT_EQ(view().files().toString().toStdString(), "1200 of 4000 files");
    // The panel and the spot over the notch.
    EXPECT_EQ(shownPanels().size(), 2U);

    // The test only writes the setting and never tells the companion, so the change has to arrive
    // through the store. Unlike the timed pill, the panels are gone without the clock moving on.
    model().context()->defaults().set("notch.on", false);
    scheduler().advance(0);
    EXPECT_EQ(view().mode().toStdString(), "idle");
    EXPECT_TRUE(shownPanels().empty());
    model().context()->defaults().set("notch.on", true);
    scheduler().advance(0);
    // The run was never touched, so switching back on returns to live rather than idle.
    EXPECT_EQ(view().mode().toStdString(), "live");
}

TEST_F(NotchedCompanionTest, TheStateAnnouncesOnlyTheFieldsThatChanged) {
    int mode = 0;
    int live = 0;
    int pause = 0;
    // Connected after the fixture has made the companion, so its first state changes are not
    // counted.
    QObject::connect(&view(), &NotchViewState::modeChanged, [&] { ++mode; });
    QObject::connect(&view(), &NotchViewState::liveChanged, [&] { ++live; });
    QObject::connect(&view(), &NotchViewState::pauseChanged, [&] { ++pause; });
    ModelProbe(model()).setPaused(true);
    scheduler().advance(0);
    EXPECT_EQ(view().live().toMap().value("kind"), "paused");
    // Pausing changes what the live view shows, not the mode, so modeChanged must stay silent.
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(pause, 1);
    // The same facts again change nothing.
    ModelProbe(model()).setPaused(true);
    scheduler().advance(0);
    // The counters are not reset, so a value still at 1 means the second round emitted nothing.
    EXPECT_EQ(live, 1);
    EXPECT_EQ(pause, 1);
}

TEST_F(NotchedCompanionTest, OpenBringsTheMainWindowForward) {
    int opened = 0;
    companion->setOpenApp([&] { ++opened; });
    // The callback is expected within the call itself, as the scheduler is not advanced before the
    // check.
    companion->open();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(view().mode().toStdString(), "live");
}

}  // namespace
}  // namespace orrery::views::test
