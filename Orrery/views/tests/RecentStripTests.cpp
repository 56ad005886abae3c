// The recent strip over a seeded model whose thumbnails are generated pictures: what it
// shows and loads, when it loads and when it forgets, and its screenshots.
#include "Orrery/views/RecentThumbs.h"

#include "LarkspurUI/KitImports.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/SeededViews.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ModelProbe.h"
#include "testing/ui/Screenshot.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace orrery::views::test {
namespace {

using larkspur::ui::test::findItem;
using larkspur::ui::test::probe;
using larkspur::ui::test::sameColour;

// The strip as the cards column places it, on the window's backdrop: 428 points wide, so
// six tiles fit.
constexpr const char* page = R"(
import QtQuick
import Larkspur.UI
import Orrery.Views
Item {
    id: page
    required property BackupModel model
    property bool dark: false
    property bool drawnOffscreen: false
    width: 460
    height: 140
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: drawnOffscreen
    // What assistive technologies are told of the strip.
    readonly property string spoken: strip.Accessible.name
    readonly property bool unspoken: strip.Accessible.ignored
    Backdrop { anchors.fill: parent }
    RecentStrip {
        id: strip
        objectName: "strip"
        x: 16
        width: page.width - 32
        model: page.model
        ids: page.model.status.recentIds
        running: page.model.photos.progress !== undefined
    }
}
)";

std::vector<std::string> idsUpTo(int count) {
    std::vector<std::string> ids;
    for (int i = 1; i <= count; ++i) ids.push_back("photo-" + std::to_string(i));
    return ids;
}

class RecentStripTest : public ::testing::Test {
protected:
    RecentStripTest() { larkspur::ui::addKitImports(engine); }

    // The model in `stateName` with `recent` as its stored list; `pictured` photos have a
    // picture of their own colour, the others none. The thumbnail source counts its calls.
    void seed(const std::string& stateName, const std::vector<std::string>& recent, const std::set<std::string>& pictured) {
        state = std::make_unique<WindowState>(stateName);
        BackupModel& model = state->model();
        model.library()->showRecent(recent);
        int hue = 0;
        for (const std::string& id : pictured) colours[id] = QColor::fromHsv((hue += 47) % 360, 200, 220);
        model.installThumbs([this](const std::string& id, int64_t pixels, std::stop_token) -> std::optional<platform::photos::Image> {
            asked.push_back(id);
            EXPECT_EQ(pixels, 112);
            const auto found = colours.find(id);
            if (found == colours.end()) return std::nullopt;
            return encodedPicture(found->second);
        });
        QCoreApplication::processEvents();  // the hub tells its derived values once per turn
    }
    // The page over the seeded model, in `into` (shown or not), in the appearance asked.
    void make(QQuickWindow& into, bool dark = false) {
        QQmlComponent component(&engine);
        component.setData(page, QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"model", QVariant::fromValue<QObject*>(&state->model())}, {"dark", dark}})));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        root->setParentItem(into.contentItem());
        into.resize(460, 140);
    }
    void show(QQuickWindow& shown) {
        shown.show();
        ASSERT_TRUE(spinUntil([&] { return shown.isExposed() && strip().property("windowShown").toBool(); }));
    }
    // Runs the model's workers and its main thread until neither has anything left.
    void settle() {
        auto workers = std::dynamic_pointer_cast<ManualWorkers>(state->model().services().workers);
        auto scheduler = std::dynamic_pointer_cast<ManualScheduler>(state->model().services().scheduler);
        ASSERT_TRUE(workers && scheduler);
        while (workers->runJobs() + scheduler->drain() > 0) QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    int pendingJobs() { return std::dynamic_pointer_cast<ManualWorkers>(state->model().services().workers)->pendingJobs(); }
    QQuickItem& strip() { return *findItem(*root, QStringLiteral("strip")); }
    RecentThumbs& thumbs() { return *qobject_cast<RecentThumbs*>(findItem(*root, QStringLiteral("thumbs"))); }
    QStringList shownIds() { return thumbs().shownIds(); }
    // How long a new tile takes to fade in, in milliseconds.
    int fadeIn() {
        QObject* fade = root->findChild<QObject*>(QStringLiteral("fadeIn"));
        return fade != nullptr ? fade->property("duration").toInt() : -1;
    }
    // The tiles' fade-in duration, once the row that holds the tiles is made: it comes with
    // the scene graph's next frame, not with the model's last change.
    int madeFadeIn() {
        spinUntil([&] { return fadeIn() != -1; });
        return fadeIn();
    }
    // Waits until every tile has faded in.
    bool tilesSettled() {
        return spinUntil([&] {
            for (const QString& id : shownIds()) {
                QQuickItem* tile = findItem(*root, "tile-" + id);
                if (tile == nullptr || tile->opacity() < 1) return false;
            }
            return true;
        });
    }
    // Takes the picture, saves it, and checks each shown tile's centre has its picture's
    // colour and its corner, cut round, does not.
    void screenshot(QQuickWindow& window, const QString& name) {
        ASSERT_TRUE(tilesSettled());
        const QImage image = larkspur::ui::test::grab(window);
        larkspur::ui::test::save(image, "recent-strip", name);
        EXPECT_TRUE(larkspur::ui::test::notBlank(image));
        for (const QString& id : shownIds()) {
            SCOPED_TRACE(id.toStdString());
            QQuickItem& tile = *findItem(*root, "tile-" + id);
            const QColor colour = colours.at(id.toStdString());
            EXPECT_TRUE(sameColour(probe(image, tile), colour, 4));
            EXPECT_FALSE(sameColour(probe(image, tile.mapToScene(QPointF(0.5, 0.5))), colour, 40));
        }
    }

    QGuiApplication& application = viewsApplication();
    QQmlEngine engine;
    std::unique_ptr<WindowState> state;
    std::map<std::string, QColor> colours;
    std::vector<std::string> asked;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(RecentStripTest, TheLastSixCopiedFillTheStripWithTheirPictures) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const std::vector<std::string> recent = idsUpTo(6);
        seed("done", recent, {recent.begin(), recent.end()});
        QQuickWindow window;
        make(window, dark);
        show(window);
        settle();
        EXPECT_EQ(shownIds(), (QStringList{"photo-1", "photo-2", "photo-3", "photo-4", "photo-5", "photo-6"}));
        EXPECT_EQ(findItem(*root, "title")->property("text").toString(), "Last copied");
        EXPECT_GT(madeFadeIn(), 0);
        EXPECT_EQ(root->property("spoken").toString(), "The last 6 photos copied");
        EXPECT_FALSE(root->property("unspoken").toBool());
        screenshot(window, dark ? "recent-strip-last-dark" : "recent-strip-last-light");
        root.reset();
    }
}

TEST_F(RecentStripTest, WhileARunGoesOnTheTitleSaysJustCopied) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const std::vector<std::string> recent = idsUpTo(4);
        seed("copying", recent, {recent.begin(), recent.end()});
        ModelProbe(state->model()).setRunRecent({"photo-9"});  // copied by this run, without a picture
        QCoreApplication::processEvents();
        QQuickWindow window;
        make(window, dark);
        show(window);
        settle();
        EXPECT_EQ(findItem(*root, "title")->property("text").toString(), "Just copied");
        EXPECT_EQ(madeFadeIn(), 0) << "tiles come without motion while a run goes on";
        EXPECT_EQ(shownIds(), (QStringList{"photo-1", "photo-2", "photo-3", "photo-4"}));
        EXPECT_EQ(asked.front(), "photo-9") << "the run's own first";
        screenshot(window, dark ? "recent-strip-running-dark" : "recent-strip-running-light");
        root.reset();
    }
}

TEST_F(RecentStripTest, PhotosWithoutAPictureTakeNoPlace) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        asked.clear();
        seed("done", idsUpTo(10), {"photo-3", "photo-7"});
        QQuickWindow window;
        make(window, dark);
        show(window);
        settle();
        EXPECT_EQ(shownIds(), (QStringList{"photo-3", "photo-7"}));
        EXPECT_EQ(asked, idsUpTo(10)) << "each asked once";
        ASSERT_TRUE(tilesSettled());
        const QQuickItem* tile3 = findItem(*root, "tile-photo-3");
        const QQuickItem* tile7 = findItem(*root, "tile-photo-7");
        ASSERT_TRUE(tile3 && tile7);
        EXPECT_LT(tile3->mapToScene({0, 0}).x(), tile7->mapToScene({0, 0}).x());
        EXPECT_EQ(tile7->mapToScene({0, 0}).x() - tile3->mapToScene({0, 0}).x(), 68) << "side by side";
        screenshot(window, dark ? "recent-strip-partial-dark" : "recent-strip-partial-light");
        root.reset();
    }
}

TEST_F(RecentStripTest, NothingLoadsWhileTheWindowIsHiddenAndTheRequestsGoToTheWorkers) {
    seed("done", idsUpTo(3), {"photo-1", "photo-2", "photo-3"});
    QQuickWindow window;
    make(window);
    settle();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(strip().implicitHeight(), 0) << "no tile: no room taken";
    EXPECT_EQ(root->property("spoken").toString(), "");
    EXPECT_TRUE(root->property("unspoken").toBool());

    window.show();
    ASSERT_TRUE(spinUntil([&] { return pendingJobs() == 1; }));
    EXPECT_TRUE(asked.empty()) << "the request waits for a worker";
    settle();
    EXPECT_EQ(shownIds().size(), 3);
    ASSERT_TRUE(tilesSettled());
    EXPECT_EQ(strip().implicitHeight(), 24 + findItem(*root, "title")->height() + 8 + 56);
}

TEST_F(RecentStripTest, AStripDrawnOffscreenLoadsInAHiddenWindow) {
    seed("done", idsUpTo(2), {"photo-1", "photo-2"});
    QQuickWindow window;
    make(window);
    root->setProperty("drawnOffscreen", true);
    settle();
    EXPECT_EQ(shownIds(), (QStringList{"photo-1", "photo-2"}));
}

TEST_F(RecentStripTest, ClosingTheWindowOrLeavingItDropsEveryPicture) {
    seed("done", idsUpTo(3), {"photo-1", "photo-2", "photo-3"});
    QQuickWindow window;
    make(window);
    show(window);
    settle();
    ASSERT_EQ(shownIds().size(), 3);

    window.hide();  // hidden, not closed: what is loaded stays
    EXPECT_FALSE(strip().property("windowShown").toBool());
    EXPECT_EQ(shownIds().size(), 3);
    show(window);
    window.close();
    EXPECT_TRUE(thumbs().loader()->images().empty());
    EXPECT_TRUE(shownIds().isEmpty());

    show(window);
    settle();
    ASSERT_EQ(shownIds().size(), 3) << "shown again, loaded again";
    root->setParentItem(nullptr);
    EXPECT_TRUE(thumbs().loader()->images().empty());
}

TEST_F(RecentStripTest, AStripGoneWhileARequestIsOutIsNotTouchedByItsAnswer) {
    seed("done", idsUpTo(3), {"photo-1", "photo-2", "photo-3"});
    QQuickWindow window;
    make(window);
    show(window);
    ASSERT_TRUE(spinUntil([&] { return pendingJobs() == 1; }));
    root.reset();
    settle();  // the answer arrives for nobody: the address sanitizer fails a touch of the strip
    EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
}  // namespace orrery::views::test
