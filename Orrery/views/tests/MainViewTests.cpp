// The main window's content over the named window states, on Qt's offscreen platform: what
// it measures and asks of the window, the folder drop, the refreshes, the count of showings,
// the window fitter, and its pictures (screenshots/main-dark and main-light).
#include "Orrery/views/LiveWindows.h"
#include "Orrery/views/WindowRules.h"

#include "LarkspurUI/KitImports.h"
#include "Orrery/views/tests/ViewScene.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ModelProbe.h"
#include "testing/RecordingLog.h"
#include "OrreryCore/texts/Words.h"
#include "OrreryCore/texts/WordsHero.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QQmlEngine>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <tuple>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace orrery::views::test {
namespace {

using larkspur::ui::test::probe;
using larkspur::ui::test::sameColour;

constexpr const char* mainView = R"(
    MainView { objectName: "mainView"; anchors.fill: parent; model: root.model }
)";

SceneSetup windowSized(BackupModel& model, int height = 640, bool dark = false) {
    return {.model = &model, .dark = dark, .width = 900, .height = height};
}

// What a drag over the window brings: the URLs of the given texts.
struct Drag {
    explicit Drag(const QStringList& urls) {
        QList<QUrl> list;
        for (const QString& url : urls) list.append(QUrl(url));
        data.setUrls(list);
    }
    // Enters the window at its middle; true when the window takes the drag.
    bool enter(QQuickWindow& window) {
        QDragEnterEvent event(middle(window).toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
        QCoreApplication::processEvents();
        return event.isAccepted();
    }
    // Drops there; true when the drop was taken.
    bool drop(QQuickWindow& window) {
        QDropEvent event(middle(window), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
        QCoreApplication::processEvents();
        return event.isAccepted();
    }
    static QPointF middle(QQuickWindow& window) { return QPointF(window.width() / 2.0, window.height() / 2.0); }
    QMimeData data;
};

std::string destination(BackupModel& model) {
    const auto& folder = model.drive()->destination();
    return folder ? folder->string() : "";
}

// A photos run's driver that counts what the window asks of it.
class PauseRecorder final : public RunDriver {
public:
    RunReport run() override { return {}; }
    void stop(StopReason reason) override { stops.push_back(std::move(reason)); }
    void pause() override { ++pauses; }
    void resume() override {}
    int pauses = 0;
    std::vector<StopReason> stops;
};

class MainViewTest : public ::testing::Test {
protected:
    MainViewTest() { larkspur::ui::test::freshStartPerTest(); }
    QGuiApplication& application = viewsApplication();
};

TEST_F(MainViewTest, MeasuresItsPartsFadesOnlyWhenTheCardsOverflowAndKeepsTheHeightItNeeds) {
    WindowState state("ready");
    for (const int height : {420, 2000}) {
        SCOPED_TRACE(height);
        ViewScene scene(mainView, windowSized(state.model(), height));
        QCoreApplication::processEvents();
        QQuickItem& main = scene.item("mainView");
        QObject& measures = *main.property("measures").value<QObject*>();
        QQuickItem& scroll = scene.item("cardsScroll");
        QQuickItem& foot = scene.item("footBar");
        QQuickItem& cards = scene.item("cardsColumn");
        const double content = scroll.property("contentHeight").toDouble();
        ASSERT_GT(foot.height(), 0);
        ASSERT_GT(cards.height(), 0);
        // The foot bar keeps its height; the cards take the rest below the 38-pt band.
        EXPECT_EQ(foot.y() + foot.height(), height);
        EXPECT_DOUBLE_EQ(scroll.height(), height - 38 - foot.height());
        EXPECT_DOUBLE_EQ(measures.property("footHeight").toDouble(), foot.height());
        EXPECT_DOUBLE_EQ(measures.property("cardsHeight").toDouble(), content);
        EXPECT_DOUBLE_EQ(measures.property("visibleHeight").toDouble(), scroll.height());

        const bool overflows = content > scroll.height() + 1;
        EXPECT_EQ(overflows, height == 420) << "the cards overflow 420 pt and not 2000";
        EXPECT_EQ(measures.property("fade").toBool(), overflows);
        EXPECT_EQ(scene.shows("cardsFade"), overflows);
        EXPECT_DOUBLE_EQ(content, 24 + cards.height() + (overflows ? 32 : 24));

        const double needed = std::ceil(foot.height() + content + 38);
        EXPECT_EQ(measures.property("neededHeight").toDouble(), needed);
        EXPECT_EQ(state.model().windowNeeded(), needed);
    }
}

TEST_F(MainViewTest, TheFootBarShowsTheModelsFootAndItsButtonsReachTheModel) {
    struct Case {
        const char* state;
        bool busy;
        QString also;  // the pause or resume button; empty for none
    };
    for (const Case& c : {Case{"ready", false, {}}, Case{"copying", true, "Pause"}, Case{"paused", true, "Resume"},
                          Case{"check", true, {}}}) {
        SCOPED_TRACE(c.state);
        WindowState state(c.state);
        ViewScene scene(mainView, windowSized(state.model()));
        const hub::FootLine foot = state.model().status()->foot();
        QQuickItem& bar = scene.item("footBar");
        EXPECT_EQ(bar.property("isBusy").toBool(), c.busy);
        if (!c.busy) {
            EXPECT_EQ(scene.item("line").property("text").toString(), foot.line);
            EXPECT_EQ(scene.item("main").property("text").toString(), QStringLiteral("Back Up Now"));
            EXPECT_EQ(bar.property("actionEnabled").toBool(), foot.enabled);
            // Back Up Now starts a run: this window's drive cannot be opened, so the start is
            // refused in the journal.
            const orrery::test::RecordingLog log;
            click(scene.window(), scene.item("main"));
            EXPECT_TRUE(std::ranges::any_of(log.entries(), [](const auto& entry) {
                return entry.message.starts_with("the backup could not start");
            }));
            continue;
        }
        EXPECT_EQ(scene.item("busyBar").property("sentence").toString(), foot.line);
        EXPECT_EQ(scene.shows("also"), !c.also.isEmpty());
        if (!c.also.isEmpty()) {
            EXPECT_EQ(scene.item("also").property("text").toString(), c.also);
        }
        if (std::string(c.state) == "copying") {
            const auto driver = std::make_shared<PauseRecorder>();
            ModelProbe(state.model()).driver() = driver;
            click(scene.window(), scene.item("also"));
            EXPECT_EQ(driver->pauses, 1);
            EXPECT_TRUE(state.model().photos()->paused());
            ModelProbe(state.model()).driver().reset();
        }
        if (std::string(c.state) == "check") {
            ModelProbe(state.model()).checkStop() = std::make_shared<FilesStop>();
            click(scene.window(), scene.item("stop"));
            EXPECT_TRUE(ModelProbe(state.model()).checkStop()->isStopped());
        }
    }
}

// The "copying" state in a window the user sized, its run's driver a recorder.
struct CopyingWindow {
    explicit CopyingWindow(bool dark) : scene(mainView, windowSized(userSized(state.model()), 640, dark)) {
        ModelProbe(state.model()).driver() = driver;
    }
    ~CopyingWindow() { ModelProbe(state.model()).driver().reset(); }
    static BackupModel& userSized(BackupModel& model) {
        model.setWindowUserSized(true);
        return model;
    }
    // The run's next report: `files` more landed, 3 MB each, and whether it is held.
    void land(int64_t files, bool held = false) {
        RunProgress next = *state.model().photos()->progress();
        next.sequence += 1;
        next.filesDone += files;
        next.bytesDone += files * 3'000'000;
        next.held = held;
        state.model().photos()->arrived(next);
        QCoreApplication::processEvents();
    }
    std::string sentence() { return scene.item("busyBar").property("sentence").toString().toStdString(); }
    double value() { return scene.item("busyBar").property("value").toDouble(); }

    WindowState state{"copying"};
    ViewScene scene;
    std::shared_ptr<PauseRecorder> driver = std::make_shared<PauseRecorder>();
};

// The run ends only at its next safe point, which may be seconds away: the foot says at the
// next turn that it is stopping, offers no pause, shows Stop disabled and follows what still
// lands. Its pictures: screenshots/main-*/copying-stopping.
TEST_F(MainViewTest, StopIsAnsweredAtTheNextTurnWhileTheRunGoesOnToItsEnd) {
    for (const bool dark : {true, false}) {
        CopyingWindow window(dark);
        ViewScene& scene = window.scene;
        QQuickItem& bar = scene.item("footBar");
        ASSERT_TRUE(scene.shows("also"));

        click(scene.window(), scene.item("stop"));
        EXPECT_EQ(window.driver->stops, std::vector<StopReason>{StopReason::user()});
        EXPECT_TRUE(window.state.model().photos()->progress()) << "the run goes on to its safe point";
        EXPECT_TRUE(bar.property("isBusy").toBool());
        EXPECT_EQ(window.sentence(), Words::key::footStopping());
        EXPECT_FALSE(scene.shows("also")) << "a stopping run is not paused";
        ASSERT_TRUE(scene.shows("stop"));
        EXPECT_FALSE(scene.item("stop").isEnabled()) << "a second stop can do nothing";
        click(scene.window(), scene.item("stop"));
        EXPECT_EQ(window.driver->stops.size(), 1u);
        const double before = window.value();
        window.land(150);
        EXPECT_GT(window.value(), before) << "what still lands as the run ends is shown";
        scene.settle();
        scene.save(scene.grab(), QStringLiteral("main"), QStringLiteral("copying-stopping"));

        // Its end says what it did; the bar stays drawn while its new face comes in.
        larkspur::ui::test::StepClock clock;
        ModelProbe(window.state.model()).driver().reset();
        window.state.model().photos()->ended(RunReport{.stop = StopReason::user(), .planned = 10, .copied = 4});
        clock.settle();
        EXPECT_FALSE(window.state.model().photos()->stopping());
        EXPECT_FALSE(bar.property("isBusy").toBool());
        EXPECT_EQ(bar.opacity(), 1);
    }
}

// A pause is told at once: "Pausing" while the files already being read still land, the
// percent following them, with Resume offered; "Paused at" once the run says nothing is in
// flight, the percent then the one shown last. Its pictures:
// screenshots/main-*/copying-pausing and copying-paused.
TEST_F(MainViewTest, APauseSaysPausingUntilNothingIsInFlightAndThenPausedAtWhatLanded) {
    for (const bool dark : {true, false}) {
        CopyingWindow window(dark);
        ViewScene& scene = window.scene;
        click(scene.window(), scene.item("also"));
        EXPECT_EQ(window.driver->pauses, 1);
        EXPECT_EQ(window.sentence(), Words::key::footPausing());
        EXPECT_EQ(scene.item("also").property("text").toString(), QStringLiteral("Resume"));
        EXPECT_TRUE(scene.item("stop").isEnabled());

        const double before = window.value();
        window.land(800);
        const double after = window.value();
        EXPECT_GT(after, before) << "what lands while pausing is shown";
        EXPECT_EQ(window.sentence(), Words::key::footPausing());
        scene.settle();
        scene.save(scene.grab(), QStringLiteral("main"), QStringLiteral("copying-pausing"));

        window.land(0, /*held=*/true);
        EXPECT_EQ(window.sentence(), Words::key::footPaused(window.state.model().photos()->shownPercent()));
        EXPECT_DOUBLE_EQ(window.value(), after);
        scene.settle();
        scene.save(scene.grab(), QStringLiteral("main"), QStringLiteral("copying-paused"));
    }
}

TEST_F(MainViewTest, ABackupStartingBringsTheFootBarsBusyFaceInWithASpring) {
    WindowState state("ready");
    ViewScene scene(mainView, windowSized(state.model()));
    larkspur::ui::test::StepClock clock;
    QQuickItem& bar = scene.item("footBar");
    EXPECT_EQ(bar.opacity(), 1) << "no animation when the view appears";
    ModelProbe(state.model())
        .setProgress(RunProgress{.sequence = 1, .phase = RunProgress::Phase::copying, .filesDone = 0, .filesTotal = 10});
    clock.settle();
    ASSERT_TRUE(bar.property("isBusy").toBool());
    // What the bar shows comes in; the bar itself is drawn in every frame.
    const QQuickItem& face = *bar.property("content").value<QQuickItem*>();
    EXPECT_LT(face.opacity(), 0.2);
    EXPECT_EQ(bar.opacity(), 1);
    clock.advance(100);
    EXPECT_GT(face.opacity(), 0.2);
    EXPECT_LT(face.opacity(), 1);
    EXPECT_EQ(bar.opacity(), 1);
    clock.advance(1000);
    EXPECT_EQ(face.opacity(), 1);
}

TEST_F(MainViewTest, AFolderDraggedOverDuringABackupNeitherLightsNorIsTaken) {
    WindowState state("copying");
    QTemporaryDir folder;
    const std::string before = destination(state.model());
    ViewScene scene(mainView, windowSized(state.model()));
    Drag drag({QUrl::fromLocalFile(folder.path()).toString()});
    drag.enter(scene.window());
    EXPECT_FALSE(scene.item("mainView").property("dropping").toBool());
    EXPECT_FALSE(drag.drop(scene.window()));
    EXPECT_EQ(destination(state.model()), before);
}

TEST_F(MainViewTest, ADropOfFilesAndOneFolderLightsWhileItHoversAndGivesTheFolder) {
    WindowState state("ready");
    QTemporaryDir place;
    ASSERT_TRUE(QDir(place.path()).mkdir(QStringLiteral("Backups")));
    const QString folder = place.filePath(QStringLiteral("Backups"));
    QStringList urls;
    for (const char* name : {"a.jpg", "b.jpg"}) {
        std::ofstream(place.filePath(QString::fromLatin1(name)).toStdString()) << "x";
        urls << QUrl::fromLocalFile(place.filePath(QString::fromLatin1(name))).toString();
    }
    urls << QUrl::fromLocalFile(folder).toString();
    ViewScene scene(mainView, windowSized(state.model()));
    Drag drag(urls);
    EXPECT_TRUE(drag.enter(scene.window()));
    EXPECT_TRUE(scene.item("mainView").property("dropping").toBool());
    EXPECT_TRUE(scene.item("cardsColumn").property("dropping").toBool()) << "the Drive card lights";
    EXPECT_TRUE(drag.drop(scene.window()));
    EXPECT_FALSE(scene.item("mainView").property("dropping").toBool());
    EXPECT_EQ(destination(state.model()), folder.toStdString());
}

TEST_F(MainViewTest, ANetworkAddressAloneIsRefused) {
    WindowState state("ready");
    const std::string before = destination(state.model());
    ViewScene scene(mainView, windowSized(state.model()));
    Drag drag({QStringLiteral("http://example.com/Backups/")});
    drag.enter(scene.window());
    EXPECT_FALSE(drag.drop(scene.window()));
    EXPECT_EQ(destination(state.model()), before);
}

TEST_F(MainViewTest, RefreshesOnceWhenItAppearsAndAgainOnEachActivation) {
    WindowState state("ready");
    int& reads = state.libraryAccess().reads;
    reads = 0;
    // Showing the test's window may make the application active, which refreshes too.
    int activations = 0;
    const auto counting = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, [&](Qt::ApplicationState now) {
        if (now == Qt::ApplicationActive) ++activations;
    });
    ViewScene scene(mainView, windowSized(state.model()));
    QCoreApplication::processEvents();
    EXPECT_EQ(reads - activations, 1);
    const int before = reads;
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(reads, before + 2) << "two activations in a row, two refreshes";
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(reads, before + 2);
    QObject::disconnect(counting);
}

TEST_F(MainViewTest, ShowingTheWindowAgainCountsOneShowing) {
    WindowState state("done");
    ViewScene scene(mainView, windowSized(state.model()));
    ASSERT_TRUE(spinUntil([&] { return scene.item("mainView").property("windowShown").toBool(); }));
    const int64_t shows = state.model().windowShows();
    scene.window().hide();
    ASSERT_TRUE(spinUntil([&] { return !scene.item("mainView").property("windowShown").toBool(); }));
    scene.window().show();
    ASSERT_TRUE(spinUntil([&] { return scene.item("mainView").property("windowShown").toBool(); }));
    EXPECT_EQ(state.model().windowShows(), shows + 1);
}

TEST_F(MainViewTest, TheMainWindowShowsTheViewAndIsInFrontOnlyWhileFocused) {
    WindowState state("ready");
    state.model().services().windows = std::make_shared<DisplayWindows>();
    QQmlEngine engine;
    larkspur::ui::addKitImports(engine);
    LiveWindows windows(engine, larkspur::Log("org.example.orrery", "window"));
    windows.contentProperties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(&state.model()));
    windows.open();
    ASSERT_NE(windows.window(), nullptr);
    // The notices and the notch ask for the window by the title the host gives it.
    EXPECT_EQ(windows.window()->title().toStdString(), Words::appName());
    EXPECT_NE(larkspur::ui::test::findItem(*windows.window()->contentItem(), QStringLiteral("mainView")), nullptr);
    windows.front();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == windows.window(); }));
    ASSERT_TRUE(spinUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    EXPECT_TRUE(state.model().services().windows->inFront());

    QQuickWindow other;
    other.setTitle(QStringLiteral("History"));
    other.show();
    other.requestActivate();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == &other; }));
    EXPECT_FALSE(state.model().services().windows->inFront());
    windows.closeAll();
    QCoreApplication::processEvents();
}

// The fitter alone in a window, given a needed height by the test.
constexpr const char* fitter = R"(
    property var needed: undefined
    WindowFitter { objectName: "fitter"; model: root.model; needed: root.needed }
)";

// Lets the queued fits and the fitter's look at a resize run.
void turns() {
    for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
}

TEST_F(MainViewTest, TheFitterSizesTheWindowWithinItsLimitsOnlyOnceItHasANeed) {
    WindowState state("ready");
    ViewScene scene(fitter, {.model = &state.model(), .width = 900, .height = 640});
    QQuickWindow& window = scene.window();
    turns();
    EXPECT_EQ(window.height(), 640) << "nothing measured, nothing asked";

    scene.root().setProperty("needed", 300.0);
    turns();
    EXPECT_EQ(window.height(), 460);
    const QRect area = window.screen()->availableGeometry();
    scene.root().setProperty("needed", 5000.0);
    turns();
    // The model's limit of the frame (900 here), whatever the screen; a frame taller than
    // the screen's available area stands at its top.
    const int chrome = window.frameGeometry().height() - window.height();
    EXPECT_EQ(window.height(), 900 - chrome);
    if (window.frameGeometry().height() > area.height()) {
        EXPECT_EQ(window.frameGeometry().y(), area.y());
    }
    EXPECT_FALSE(state.model().windowUserSized());
}

TEST_F(MainViewTest, AfterTheUsersResizeTheFitterLeavesTheWindowUntilItCloses) {
    WindowState state("ready");
    ViewScene scene(fitter, {.model = &state.model(), .width = 900, .height = 640});
    QQuickWindow& window = scene.window();
    scene.root().setProperty("needed", 500.0);
    turns();
    ASSERT_EQ(window.height(), 500);
    window.resize(900, 560);  // the user's hand
    turns();
    EXPECT_TRUE(state.model().windowUserSized());
    scene.root().setProperty("needed", 480.0);
    turns();
    EXPECT_EQ(window.height(), 560);

    window.close();
    turns();
    EXPECT_FALSE(state.model().windowUserSized());
}

// Heights the window system gives in answer to the fitter's asks are not the user's, even
// when a second ask is made before the first answer is looked at, or the answer is clamped:
// the fitter keeps fitting afterwards, and only a height nobody asked for is the user's.
TEST_F(MainViewTest, TheWindowSystemsLateOrClampedAnswersAreNotTheUsersResize) {
    WindowState state("ready");
    ViewScene scene(fitter, {.model = &state.model(), .width = 900, .height = 640});
    QQuickWindow& window = scene.window();
    turns();

    // The content needs more once the window has grown to what it first needed, as cards
    // laid out again do: the second fit runs before the fitter looks at the first answer.
    bool relaid = false;
    QObject::connect(&window, &QWindow::heightChanged, &scene.root(), [&](int height) {
        if (height != 500 || relaid) return;
        relaid = true;
        scene.root().setProperty("needed", 520.0);
    });
    scene.root().setProperty("needed", 500.0);
    turns();
    ASSERT_TRUE(relaid);
    EXPECT_EQ(window.height(), 520);
    EXPECT_FALSE(state.model().windowUserSized());

    // An ask the window system clamps short of what was asked, in the same turn.
    scene.root().setProperty("needed", 700.0);
    QCoreApplication::sendPostedEvents();  // the fit alone, not yet the window's answer
    window.resize(900, 610);
    turns();
    EXPECT_EQ(window.height(), 610);
    EXPECT_FALSE(state.model().windowUserSized());

    scene.root().setProperty("needed", 480.0);
    turns();
    EXPECT_EQ(window.height(), 480) << "still fitting";
    window.resize(900, 600);  // the user's hand
    turns();
    EXPECT_TRUE(state.model().windowUserSized());
}

TEST_F(MainViewTest, AFullScreenWindowIsNeitherFittedNorCountedAsSizedByTheUser) {
    WindowState state("ready");
    ViewScene scene(fitter, {.model = &state.model(), .width = 900, .height = 640});
    QQuickWindow& window = scene.window();
    window.setWindowStates(Qt::WindowFullScreen);
    turns();
    const int full = window.height();
    scene.root().setProperty("needed", 300.0);
    turns();
    EXPECT_EQ(window.height(), full);
    EXPECT_FALSE(state.model().windowUserSized());
}

// Scrolls the cards down 20 pt at a time until cards lie under the fade band's bottom row,
// and passes when that row shows the backdrop
// wherever a card lies under it: the same as the window with the cards left out, where
// the window with the fade left out differs.
testing::AssertionResult fadeShowsTheBackdrop(ViewScene& scene) {
    QQuickItem& fade = scene.item("cardsFade");
    QQuickItem& cards = scene.item("cardsColumn");
    QQuickItem& scroll = scene.item("cardsScroll");
    const double row = fade.mapToScene(QPointF(0, fade.height() - 0.5)).y();
    const double furthest = scroll.property("contentHeight").toDouble() - scroll.height();
    for (double offset = 0; offset <= furthest; offset += 20) {
        scroll.setProperty("contentY", offset);
        const QImage picture = scene.grab();
        fade.setOpacity(0);
        const QImage bare = scene.grab();
        cards.setOpacity(0);
        const QImage backdrop = scene.grab();
        fade.setOpacity(1);
        cards.setOpacity(1);
        int covered = 0;
        for (int x = 20; x < 880; x += 4) {
            const QPointF at(x, row);
            if (sameColour(probe(bare, at), probe(backdrop, at), 6)) continue;
            ++covered;
            if (!sameColour(probe(picture, at), probe(backdrop, at), 6))
                return testing::AssertionFailure() << "a card shows through the fade at x " << x << ", scrolled " << offset;
        }
        if (covered > 20) return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "no card lies under the fade's bottom row";
}

// Over the library's folder where its disk was, the Photos card says what lies there against
// what the last backup found, so that one screenshot saved into the bare mount point does not
// look like the library put back, and offers to back it up as it is. Its pictures:
// screenshots/main-*/as-it-is-screenshot and as-it-is-put-back.
TEST_F(MainViewTest, TheAsItIsCardTellsAScreenshotFromTheLibraryPutBack) {
    const std::string folder = "/media/alice/Photos/Pictures";
    for (const bool dark : {true, false}) {
        for (const auto& [items, name] : {std::pair<int64_t, const char*>{1, "as-it-is-screenshot"},
                                         std::pair<int64_t, const char*>{6300, "as-it-is-put-back"}}) {
            SCOPED_TRACE(name);
            WindowState state("ready");
            BackupModel& model = state.model();
            model.setWindowUserSized(true);
            ViewScene scene(mainView, windowSized(model, 640, dark));
            // After the window's own refresh, which reads the library's folder where it is.
            ModelProbe(model).setMissingHolds(folder, items, 6300);
            scene.settle();
            QQuickItem& card = scene.item("photosCard");
            EXPECT_EQ(card.property("lines").toStringList(),
                      (QStringList{QString::fromStdString(Words::key::libraryMissing(folder)),
                                   QString::fromStdString(Words::key::libraryHoldsAgainst(items, 6300)),
                                   QString::fromStdString(Words::key::libraryMissingLine())}));
            const QImage picture = scene.grab();
            EXPECT_TRUE(larkspur::ui::test::notBlank(picture));
            scene.save(picture, QStringLiteral("main"), QString::fromLatin1(name));
        }
    }
}

// A drive that has not answered its first look is being read, and one silent for long is
// not answering: neither is a drive to plug in, and Back Up Now waits. Their pictures:
// screenshots/main-*/drive-reading and drive-not-answering.
TEST_F(MainViewTest, ADriveBeingReadOrNotAnsweringIsNeverOneToPlugIn) {
    for (const bool dark : {true, false}) {
        for (const auto& [quiet, name, line] :
             {std::tuple{hub::DriveQuiet::reading, "drive-reading", Words::key::cardReading()},
              std::tuple{hub::DriveQuiet::notAnswering, "drive-not-answering", Words::key::cardNotAnswering()}}) {
            SCOPED_TRACE(name);
            WindowState state("ready");
            BackupModel& model = state.model();
            model.setWindowUserSized(true);
            ViewScene scene(mainView, windowSized(model, 640, dark));
            ModelProbe(model).setDriveQuiet(quiet);
            scene.settle();
            const QStringList lines = scene.item("driveCard").property("lines").toStringList();
            EXPECT_TRUE(lines.contains(QString::fromStdString(line))) << lines.join(" | ").toStdString();
            EXPECT_FALSE(lines.contains(QString::fromStdString(Words::key::cardNotConnected())));
            EXPECT_EQ(scene.item("headline").property("text").toString().toStdString(),
                      Words::hero({SteadScene::Step::BacksUpTo{model.drive()->driveName()}}));
            EXPECT_FALSE(model.rules().canBackUp());
            const QImage picture = scene.grab();
            EXPECT_TRUE(larkspur::ui::test::notBlank(picture));
            scene.save(picture, QStringLiteral("main"), QString::fromLatin1(name));
        }
    }
}

// Check My Backup found 2 missing files and 1 changed one; the run that follows puts the 2
// back (as its end tells the check): the card, the hero and Copy Again speak of the changed
// file alone. Its pictures: screenshots/main-*/check-put-back.
TEST_F(MainViewTest, AfterARunPutTheMissingFilesBackOnlyTheChangedFileIsLeftToLookAt) {
    for (const bool dark : {true, false}) {
        WindowState state("check-findings");
        BackupModel& model = state.model();
        model.setWindowUserSized(true);
        ViewScene scene(mainView, windowSized(model, 640, dark));
        larkspur::ui::test::StepClock clock;
        const auto lines = [&] { return scene.item("backupCard").property("lines").toStringList(); };
        ASSERT_TRUE(lines().contains(QString::fromStdString(Words::key::checkMissing(2))));
        ASSERT_EQ(scene.item("headline").property("text").toString().toStdString(), Words::key::checkNeedsLook(3));

        ModelProbe(model).setReport(RunReport{.planned = 2, .copied = 2, .putBack = 2});
        model.checking()->runPutBack(2);
        clock.settle();
        clock.advance(2000);
        EXPECT_FALSE(lines().contains(QString::fromStdString(Words::key::checkMissing(2))));
        EXPECT_TRUE(lines().contains(QString::fromStdString(Words::key::checkNeedsLook(1))));
        EXPECT_TRUE(lines().contains(QString::fromStdString(Words::key::checkChanged(1))));
        EXPECT_EQ(scene.item("headline").property("text").toString().toStdString(), Words::key::checkNeedsLook(1));
        EXPECT_TRUE(model.rules().runHadProblems()) << "Copy Again stays, for the changed file";
        const QImage picture = scene.grab();
        EXPECT_TRUE(larkspur::ui::test::notBlank(picture));
        scene.save(picture, QStringLiteral("main"), QStringLiteral("check-put-back"));
    }
}

// The pictures: each state at the program's first size (the window sized by hand, so that
// the fitter leaves it so), and the drop look over the ready state. Then, 160 pt lower,
// where the cards overflow by more than the space below them, the fade's probe.
TEST_F(MainViewTest, Pictures) {
    std::vector<std::string> names = windowStateNames();
    names.push_back("dropping");
    for (const bool dark : {true, false}) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name + (dark ? " dark" : " light"));
            WindowState state(name == "dropping" ? "ready" : name);
            state.model().setWindowUserSized(true);
            ViewScene scene(mainView, windowSized(state.model(), 640, dark));
            QQuickItem& main = scene.item("mainView");
            main.setProperty("previewDropping", name == "dropping");
            scene.settle();
            const QImage picture = scene.grab();
            EXPECT_TRUE(larkspur::ui::test::notBlank(picture));
            EXPECT_EQ(picture.height(), 640);
            scene.save(picture, QStringLiteral("main"), QString::fromStdString(name));

            scene.root().setHeight(480);
            QCoreApplication::processEvents();
            ASSERT_TRUE(scene.shows("cardsFade"));
            EXPECT_TRUE(fadeShowsTheBackdrop(scene));
        }
    }
}

}  // namespace
}  // namespace orrery::views::test
