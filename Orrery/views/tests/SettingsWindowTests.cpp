// The settings window on a display (Qt's offscreen platform here), over the seeded model:
// the tab it opens on and keeps, the General tab's updates row and its two switches of the
// application, the About tab, and its pictures.
#include "Orrery/views/SettingsRootValue.h"
#include "Orrery/views/SettingsWindow.h"

#include "LarkspurKit/Copy.h"
#include "LarkspurKit/Json.h"
#include "LarkspurKit/MainBundle.h"
#include "LarkspurKit/SettingsTab.h"
#include "LarkspurUI/ApplicationIcon.h"
#include "LarkspurUI/Kit.h"
#include "LarkspurUI/KitImports.h"
#include "Orrery/views/tests/ViewScene.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/RecordingNotifier.h"
#include "testing/model/RecordingUpdateFramework.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orrery::views::test {
namespace {

namespace shot = larkspur::ui::test;

const bool settingsFreshStart = (shot::freshStartPerTest(), true);

// A settings window over `model`, shown at once and closed when this goes.
class Shown {
public:
    Shown(BackupModel& model, QQmlEngine& engine, Updater& updater = Updater::shared(),
          std::optional<bool> dark = std::nullopt)
        : host(model, engine, updater) {
        host.show();
        if (dark) {
            // As a host that draws into pictures: the kit's pieces still, in one appearance.
            auto* kit = qobject_cast<larkspur::ui::Kit*>(
                qmlAttachedPropertiesObject<larkspur::ui::Kit>(host.glass.window(), true));
            kit->setAppearance(*dark ? larkspur::ui::Kit::Dark : larkspur::ui::Kit::Light);
            kit->setOffscreen(true);
        }
        settle();
    }
    ~Shown() { host.glass.close(); }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

    QQuickWindow& window() { return *host.glass.window(); }
    QQuickItem* find(const QString& name) { return shot::findItem(*window().contentItem(), name); }
    QQuickItem& item(const QString& name) {
        if (QQuickItem* found = find(name)) return *found;
        ADD_FAILURE() << "no item named " << name.toStdString();
        return *window().contentItem();
    }
    bool shows(const QString& name) {
        QQuickItem* found = find(name);
        return found != nullptr && found->isVisible();
    }
    // The tab the shell shows, by its raw value.
    std::string tab() { return item("settingsShell").property("selection").toString().toStdString(); }
    // Lets what started run at the current time, and deletes the tab pages the shell has
    // replaced, so that only the shown one is found.
    void settle() {
        clock.settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window as drawn once its columns are laid out (which a drawing does) and it has
    // fitted its height to theirs.
    QImage picture() {
        shot::grab(window());
        settle();
        return shot::grab(window());
    }
    // Clicks the chip titled `title` and lets its slide finish.
    void choose(const QString& title) { click(item("chip:" + title)); }
    void click(QQuickItem& item) {
        views::test::click(window(), item);
        clock.advance(500);
        settle();
    }
    QString text(const QString& name, const char* property = "text") {
        return item(name).property(property).toString();
    }

    SettingsWindow host;
    shot::StepClock clock;
};

// A text property of `item`.
std::string said(QQuickItem& item, const char* property) { return item.property(property).toString().toStdString(); }

class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindowTest() { larkspur::ui::addKitImports(engine); }

    BackupModel& model() { return state.model(); }
    larkspur::UserDefaults& defaults() { return model().context()->defaults(); }

    QGuiApplication& application = viewsApplication();
    QQmlEngine engine;
    WindowState state{"ready"};
};

const std::string settingsFeed = "https://updates.example.com/orrery.xml";
const std::string settingsKey = "pfIShU4dEXqPd5ObYNfDBiQWcXozk7estwzTnF9BamQ=";

larkspur::OwnerConfig configuredUpdates() {
    return larkspur::OwnerConfig(larkspur::Json{{"LKUpdateFeed", settingsFeed}, {"LKUpdateKey", settingsKey}});
}

TEST_F(SettingsWindowTest, OpensOnGeneralFirstAndOnTheChosenTabAfterACloseAndARelaunch) {
    {
        Shown shown(model(), engine);
        EXPECT_EQ(shown.tab(), "general");
        EXPECT_TRUE(shown.shows("generalTab"));
        EXPECT_EQ(shown.window().width(), 640);
        EXPECT_EQ(shown.item("settingsShell").property("name").toString().toStdString(),
                  model().context()->product().name);
        for (const char* title : {"General", "Backup", "Schedule", "About"})
            EXPECT_TRUE(shown.shows(QStringLiteral("chip:") + title)) << title;

        shown.choose("Schedule");
        EXPECT_EQ(shown.tab(), "schedule");
        EXPECT_TRUE(shown.shows("scheduleTab"));
        EXPECT_FALSE(shown.shows("generalTab"));
        EXPECT_EQ(shown.host.selection.tab(), OrreryTab::schedule);
        EXPECT_EQ(defaults().text(larkspur::settingsTabKey), "schedule");
        shown.choose("Backup");
        EXPECT_TRUE(shown.shows("backupTab"));
        // A tab selected from outside the shell shows as well.
        shown.host.selection.setTab(OrreryTab::about);
        shown.settle();
        EXPECT_EQ(shown.tab(), "about");
        EXPECT_TRUE(shown.shows("aboutTab"));
        shown.choose("Schedule");

        // Closed and shown again: a fresh content, on the same tab.
        shown.host.glass.close();
        shown.host.show();
        shown.settle();
        EXPECT_EQ(shown.tab(), "schedule");
        EXPECT_TRUE(shown.shows("scheduleTab"));
    }
    // A new host over the same defaults, as after a relaunch.
    Shown again(model(), engine);
    EXPECT_EQ(again.tab(), "schedule");
    EXPECT_TRUE(again.shows("scheduleTab"));
}

TEST_F(SettingsWindowTest, AStoredTextThatNamesNoTabOpensGeneral) {
    for (const char* stored : {"unknown", "", "About"}) {
        SCOPED_TRACE(stored);
        defaults().set(larkspur::settingsTabKey, std::string(stored));
        Shown shown(model(), engine);
        EXPECT_EQ(shown.tab(), "general");
        EXPECT_TRUE(shown.shows("generalTab"));
    }
    defaults().set(larkspur::settingsTabKey, std::string("about"));
    Shown shown(model(), engine);
    EXPECT_TRUE(shown.shows("aboutTab"));
}

TEST_F(SettingsWindowTest, TheNotchSwitchIsOnWhileNothingIsStoredAndWritesEachFlip) {
    ASSERT_FALSE(defaults().boolean("notch.on").has_value());
    Shown shown(model(), engine);
    QQuickItem& notch = shown.item("notchSetting");
    // No screen here has a notch: the notes show at the top of the screen.
    EXPECT_EQ(said(notch, "title"), Words::key::notchDropSetting());
    EXPECT_EQ(said(notch, "detail"), Words::key::notchDropSettingDetail());
    EXPECT_TRUE(notch.property("checked").toBool());

    shown.click(notch);
    EXPECT_EQ(defaults().boolean("notch.on"), false);
    EXPECT_FALSE(notch.property("checked").toBool());
    shown.click(notch);
    EXPECT_EQ(defaults().boolean("notch.on"), true);
    EXPECT_TRUE(notch.property("checked").toBool());

    // A change of the defaults made elsewhere shows at once.
    defaults().set("notch.on", false);
    EXPECT_FALSE(notch.property("checked").toBool());
    defaults().remove("notch.on");
    EXPECT_TRUE(notch.property("checked").toBool());
}

TEST_F(SettingsWindowTest, TheNoticesSwitchTurnsNoticesOnThroughTheModelAndSaysWhenTheDesktopRefuses) {
    RecordingNotifier refusing;
    refusing.granted = false;
    refusing.refuses = true;
    model().services().notifier = refusing.notifier();
    Shown shown(model(), engine);
    QQuickItem& notices = shown.item("noticesSetting");
    EXPECT_EQ(said(notices, "title"), Words::key::noticeSwitch());
    EXPECT_EQ(said(notices, "detail"), Words::key::noticeDetail());
    EXPECT_FALSE(notices.property("checked").toBool());

    shown.click(notices);
    EXPECT_EQ(refusing.asks, 1) << "the first time, the desktop is asked";
    EXPECT_TRUE(model().notices()->noticesOn());
    EXPECT_EQ(defaults().boolean("notices"), true);
    EXPECT_TRUE(model().notices()->noticesRefused());
    EXPECT_TRUE(notices.property("checked").toBool());
    EXPECT_EQ(said(notices, "detail"), Words::key::noticeRefused());

    shown.click(notices);
    EXPECT_FALSE(model().notices()->noticesOn());
    EXPECT_FALSE(notices.property("checked").toBool());
}

TEST_F(SettingsWindowTest, TheShippedConfigurationHasNoUpdaterToCheckWith) {
    // What this build writes as the application's configuration, read as the program reads it.
    ASSERT_TRUE(std::filesystem::is_regular_file(larkspur::MainBundle::infoFile()));
    const larkspur::Json& info = larkspur::MainBundle::info();
    EXPECT_FALSE(info.contains("LKUpdateFeed"));
    EXPECT_FALSE(info.contains("LKUpdateKey"));
    EXPECT_FALSE(larkspur::OwnerConfig::main().updatesConfigured());
    EXPECT_EQ(Updater::shared().controller(), nullptr);
    EXPECT_FALSE(Updater::shared().canCheck());

    Shown shown(model(), engine);
    EXPECT_EQ(&shown.host.updater, &Updater::shared());
    EXPECT_EQ(shown.text("updatesRow", "detail").toStdString(), "Updates aren't set up in this build yet.");
    EXPECT_FALSE(shown.item("checkForUpdates").isEnabled());
}

TEST_F(SettingsWindowTest, AConfiguredUpdaterIsCheckedThroughWhileItLivesAndNotOnceItIsGone) {
    auto record = std::make_shared<RecordingUpdateFramework>();
    auto updater = std::make_unique<Updater>(configuredUpdates(), record->make());
    Shown shown(model(), engine, *updater);
    EXPECT_EQ(shown.text("updatesRow", "detail").toStdString(), "Checks once a day and asks before installing.");
    EXPECT_FALSE(shown.item("checkForUpdates").isEnabled());

    record->tell(true);
    ASSERT_TRUE(shown.item("checkForUpdates").isEnabled());
    shown.click(shown.item("checkForUpdates"));
    EXPECT_EQ(record->checks, 1);
    record->tell(false);
    EXPECT_FALSE(shown.item("checkForUpdates").isEnabled());

    // Gone: the tab's check reaches nothing and fails nothing.
    QObject* updates = shown.item("generalTab").property("updates").value<QObject*>();
    ASSERT_NE(updates, nullptr);
    std::vector<std::string> warnings;
    static std::vector<std::string>* heard = nullptr;
    heard = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type != QtDebugMsg && type != QtInfoMsg && heard != nullptr) heard->push_back(message.toStdString());
        });
    updater.reset();
    QMetaObject::invokeMethod(updates, "check");
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    heard = nullptr;
    EXPECT_EQ(record->checks, 1);
    EXPECT_TRUE(record->stopped());
    EXPECT_EQ(warnings, std::vector<std::string>{});
    EXPECT_FALSE(shown.item("checkForUpdates").isEnabled());
    EXPECT_EQ(shown.text("updatesRow", "detail").toStdString(), "Updates aren't set up in this build yet.");
}

TEST_F(SettingsWindowTest, TheAboutTabSaysItGoesOnlineOnlyForWhatThisBuildSetsUp) {
    // The test's configuration names no address for the family's other apps: they are never
    // fetched.
    ASSERT_FALSE(model().context()->config().spurAppsURL());
    {
        Shown shown(model(), engine);
        shown.choose("About");
        EXPECT_EQ(shown.text("privacy").toStdString(), "Nothing leaves your computer. Orrery never goes online.");
    }
    auto record = std::make_shared<RecordingUpdateFramework>();
    const auto updater = std::make_unique<Updater>(configuredUpdates(), record->make());
    Shown shown(model(), engine, *updater);
    shown.choose("About");
    EXPECT_EQ(shown.text("privacy").toStdString(),
              "Nothing leaves your computer. Orrery goes online only to look for updates.");
}

// Two applications of the family, as a catalogue would list them.
const std::vector<larkspur::SpurCatalog::App> family{
    {.id = "org.example.quill", .name = "Quill", .line = "Notes that keep themselves tidy.",
     .url = *larkspur::Url::parse("https://quill.example.com")},
    {.id = "org.example.tally", .name = "Tally", .line = "Counts words as you write.",
     .url = *larkspur::Url::parse("https://tally.example.com")}};

// Has the About tab of `shown` list `family` from now on, then shows it.
void showAboutWithFamily(Shown& shown) {
    auto* value = shown.host.glass.content()->findChild<SettingsRootValue*>();
    ASSERT_NE(value, nullptr);
    value->about()->setCatalog([](std::optional<larkspur::Url>, std::string) {
        std::promise<std::vector<larkspur::SpurCatalog::App>> answer;
        answer.set_value(family);
        return answer.get_future();
    });
    shown.choose("About");
    ASSERT_TRUE(spinUntil([&] { return shown.shows("otherApps"); }));
    shown.settle();
}

TEST_F(SettingsWindowTest, TheAboutTabSaysWhatTheApplicationDoesAndListsTheFamilysOtherApplications) {
    Shown shown(model(), engine);
    showAboutWithFamily(shown);
    EXPECT_EQ(shown.text("about").toStdString(), Words::key::settingsAbout());
    EXPECT_TRUE(shown.shows("app:org.example.quill"));
    EXPECT_TRUE(shown.shows("app:org.example.tally"));
    // The window grows with the list, which it holds whole.
    shown.picture();
    EXPECT_EQ(shown.window().height(), int(shown.host.glass.content()->implicitHeight()));
    QQuickItem& list = shown.item("otherApps");
    EXPECT_LE(list.mapToScene(QPointF(0, list.height())).y(), shown.window().height());
}

// Run from the build, where no icon theme knows the application, its header still shows
// the application's icon: the program's own copy beside it.
TEST_F(SettingsWindowTest, TheHeaderShowsTheApplicationsOwnIconWithoutAnIconTheme) {
    const QIcon kept = QGuiApplication::windowIcon();
    const QString id = QString::fromStdString(larkspur::MainBundle::identifier());
    ASSERT_TRUE(QIcon::fromTheme(id).isNull()) << "the test's folders hold no icon theme";
    QGuiApplication::setWindowIcon(larkspur::ui::ApplicationIcon::named(id));
    {
        Shown shown(model(), engine);
        const QImage image = shown.picture();
        EXPECT_TRUE(shot::showsPiece(shown.window(), image, shown.item("settingsIcon")));
    }
    QGuiApplication::setWindowIcon(kept);
}

// ---- Pictures

// The share of `piece`'s opacity in `image` (the window as drawn): where the piece drawn
// opaque differs clearly from the window without it, how far the drawn picture lies from
// the second towards the first, the median over those pixels. Per pixel, drawn = o * opaque
// + (1 - o) * without for a piece drawn at opacity o.
double drawnOpacity(QQuickWindow& window, const QImage& image, QQuickItem& piece) {
    const double kept = piece.opacity();
    piece.setOpacity(1);
    const QImage opaque = shot::grab(window);
    piece.setOpacity(0);
    const QImage without = shot::grab(window);
    piece.setOpacity(kept);
    std::vector<double> shares;
    const QRectF area = piece.mapRectToScene(QRectF(0, 0, piece.width(), piece.height()));
    const double scale = image.devicePixelRatio();
    for (int y = int(area.top() * scale); y < int(area.bottom() * scale); ++y) {
        for (int x = int(area.left() * scale); x < int(area.right() * scale); ++x) {
            const QColor full = opaque.pixelColor(x, y);
            const QColor none = without.pixelColor(x, y);
            const QColor drawn = image.pixelColor(x, y);
            const int channels[3][3] = {{full.red(), none.red(), drawn.red()},
                                        {full.green(), none.green(), drawn.green()},
                                        {full.blue(), none.blue(), drawn.blue()}};
            const auto widest = *std::max_element(std::begin(channels), std::end(channels), [](auto& a, auto& b) {
                return std::abs(a[0] - a[1]) < std::abs(b[0] - b[1]);
            });
            if (std::abs(widest[0] - widest[1]) < 60) continue;
            shares.push_back(double(widest[2] - widest[1]) / double(widest[0] - widest[1]));
        }
    }
    if (shares.empty()) return -1;
    std::nth_element(shares.begin(), shares.begin() + long(shares.size() / 2), shares.end());
    return shares[shares.size() / 2];
}

// Saves the window as settings-<name> and checks that it is drawn and that `pieces` show.
void picture(Shown& shown, const QImage& image, bool dark, const QString& name, const std::vector<QString>& pieces) {
    EXPECT_TRUE(shot::notBlank(image)) << name.toStdString();
    for (const QString& piece : pieces)
        EXPECT_TRUE(shot::showsPiece(shown.window(), image, shown.item(piece)))
            << name.toStdString() << ": " << piece.toStdString();
    shot::save(image, dark ? QStringLiteral("settings-dark") : QStringLiteral("settings-light"), "settings-" + name);
}

TEST_F(SettingsWindowTest, Pictures) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        {
            WindowState fresh("ready");
            Shown shown(fresh.model(), engine, Updater::shared(), dark);
            const QImage image = shown.picture();
            picture(shown, image, dark, "general", {"appSwitches", "notchSetting", "noticesSetting", "updatesRow"});
            // Updates are not set up: the button is there, drawn at 0.4 of itself.
            QQuickItem& check = shown.item("checkForUpdates");
            EXPECT_FALSE(check.isEnabled());
            EXPECT_NEAR(drawnOpacity(shown.window(), image, check), 0.4, 0.05);
        }
        {
            WindowState refused("ready");
            RecordingNotifier refusing;
            refusing.granted = false;
            refused.model().services().notifier = refusing.notifier();
            refused.model().notices()->setNoticesOn(true);
            ASSERT_TRUE(refused.model().notices()->noticesRefused());
            Shown shown(refused.model(), engine, Updater::shared(), dark);
            EXPECT_EQ(shown.item("noticesSetting").property("detail").toString().toStdString(),
                      Words::key::noticeRefused());
            picture(shown, shown.picture(), dark, "general-refused", {"noticesSetting"});
        }
        {
            WindowState about("ready");
            Shown shown(about.model(), engine, Updater::shared(), dark);
            showAboutWithFamily(shown);
            picture(shown, shown.picture(), dark, "about", {"about", "otherApps"});
        }
    }
}

}  // namespace
}  // namespace orrery::views::test
