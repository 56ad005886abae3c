/*
 * Runs the General and About settings tabs against scripted desktop calls, and checks the facts
 * AboutContext derives from its configuration. A tab is created hidden, given its `system` and
 * other properties, then made visible; becoming visible is what starts the login status read or
 * the catalogue load. Clicks travel from the tab through SettingsCalls into recorded calls, which
 * the tests read back. The parameterised fixtures repeat their tests in the glass and the plain
 * layout, with the parameter true for glass.
 */
#include "LarkspurKit/Copy.h"
#include "LarkspurKit/SpurCatalog.h"
#include "LarkspurUI/AboutContext.h"
#include "LarkspurUI/SettingsCalls.h"
#include "testing/RecordingCalls.h"
#include "testing/TempDir.h"
#include "testing/ui/Screenshot.h"

#include "QuickScene.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QQmlContext>
#include <QQmlProperty>
#include <QTest>

#include <deque>
#include <future>
#include <stdexcept>
#include <tuple>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;
using larkspur::test::processEventsUntil;
using Status = LoginItem::Status;

QString q(const std::string& text) { return QString::fromStdString(text); }

// A scene holding one settings tab, hidden until the test has given it its calls, in the
// glass layout or the plain one.
class TabScene {
public:
    // `tab` is spliced in as a QML type name and `properties` as lines inside its braces, so both
    // have to be valid QML. `asked` lives on the root, where a spliced function can count its own
    // calls.
    TabScene(const char* tab, bool glass, const char* properties = "")
        : scene(QByteArray(R"(
            import QtQuick
            import Larkspur.UI
            Item {
                id: root
                width: 600; height: 900
                Kit.settingsGlass: )") +
                (glass ? "true" : "false") + R"(
                property int asked: 0
                )" + tab + R"( {
                    objectName: "tab"
                    width: 600
                    visible: false
                    )" + properties + R"(
                }
            })") {
        scene.window().requestActivate();
        // Key presses need an active window to reach the focused item. EXPECT is used because
        // ASSERT returns from the function and cannot stand in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
    }

    QObject& tab() { return scene.item("tab"); }

    // Searches from the tab, not the whole scene, and throws where QuickScene's lookup would fall
    // back to the root. A missing item thus ends the test instead of letting it go on with the
    // wrong one.
    QQuickItem& item(const char* name) {
        QQuickItem* found = test::findItem(scene.item("tab"), QString::fromLatin1(name));
        if (found == nullptr) throw std::runtime_error(std::string("no item ") + name);
        return *found;
    }
    // False means that the item exists but it or an ancestor is hidden; for an item that does not
    // exist this throws.
    bool shown(const char* name) { return item(name).isVisible(); }

    void click(const char* name) {
        test::grab(scene.window());  // lays the columns out where they are drawn
        QQuickItem& target = item(name);
        // A failed ASSERT leaves this function alone; the calling test carries on without the
        // click.
        ASSERT_TRUE(target.isVisible()) << name;
        QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier,
                          target.mapToScene(QPointF(target.width() / 2, target.height() / 2)).toPoint());
    }

    QuickScene scene;
};

// Desktop calls whose login status is scripted answer by answer (the last one repeats)
// and whose setLogin throws while `refuse` is set.
struct ScriptedLogin {
    // Both lambdas hold `this`, so the object must stay where it was built. They replace the
    // recorded calls before SettingsCalls is made from the system.
    ScriptedLogin() {
        MacCalls system = recording.calls();
        system.loginStatus = [this] {
            ++reads;
            const Status answer = answers.front();
            // The last answer is kept, so `front()` has a value on later reads. With
            // {needsApproval, off} the first read gives needsApproval and the second and later
            // ones give off. A test that assigns `answers` must give at least one.
            if (answers.size() > 1) answers.pop_front();
            return answer;
        };
        system.setLogin = [this](bool on) {
            // Noted before the refusal, so `sets` also holds the attempts that failed.
            sets.push_back(on);
            if (refuse) throw std::runtime_error("the service said no");
        };
        calls = std::make_unique<SettingsCalls>(system);
    }

    orrery::test::RecordingCalls recording;
    std::deque<Status> answers{Status::off};
    bool refuse = false;
    int reads = 0;
    std::vector<bool> sets;
    std::unique_ptr<SettingsCalls> calls;
};

// `login` is declared before `scene`, so the scene with its tab is destroyed first and the calls
// outlive the tab that uses them.
class GeneralTab : public testing::TestWithParam<bool> {
protected:
    GeneralTab() { tab().setProperty("system", QVariant::fromValue(static_cast<QObject*>(login.calls.get()))); }

    QObject& tab() { return scene.tab(); }
    // `offersLoginItem` has to be set first: turning visible is the moment when the tab decides
    // whether to read the status.
    void show(bool offers = true) {
        tab().setProperty("offersLoginItem", offers);
        tab().setProperty("visible", true);
    }
    bool switchOn() { return scene.item("loginSwitch").property("checked").toBool(); }
    // The failure text as the layout shows it: the switch's detail, or the danger line.
    QString failure() {
        if (GetParam()) return scene.item("loginSwitch").property("detail").toString();
        // In the plain layout the line's text counts just while the line is visible; a hidden one
        // is reported as no failure.
        return scene.shown("loginError") ? scene.item("loginError").property("title").toString() : QString();
    }

    ScriptedLogin login;
    TabScene scene{"GeneralSettingsTab", GetParam()};
};

TEST_P(GeneralTab, WithoutTheLoginItemShowsNoLoginControlsAndReadsNoStatus) {
    show(false);
    EXPECT_FALSE(scene.shown(GetParam() ? "loginCard" : "loginSection"));
    EXPECT_TRUE(scene.shown("updatesRow"));
    EXPECT_EQ(login.reads, 0);
}

TEST_P(GeneralTab, NeedsApprovalShowsTheSwitchOnWithTheApprovalRowEachTimeItComesOnScreen) {
    login.answers = {Status::needsApproval, Status::off};
    // Before the first appearance nothing is read and the switch is off.
    EXPECT_FALSE(switchOn());
    EXPECT_EQ(login.reads, 0);

    show();
    EXPECT_TRUE(switchOn());
    EXPECT_TRUE(scene.shown("approval"));
    scene.click("openLoginItems");
    EXPECT_EQ(login.recording.loginItemsOpened, 1);

    tab().setProperty("visible", false);
    tab().setProperty("visible", true);
    // Exactly one read for each appearance; the click in between must not add another.
    EXPECT_EQ(login.reads, 2);
    EXPECT_FALSE(switchOn());
    EXPECT_FALSE(scene.shown("approval"));
}

TEST_P(GeneralTab, TurningOnWhenTheServiceAsksForApprovalIsNoFailure) {
    // The first answer serves the appearance, the second the read that follows the change. The
    // switch therefore ends up showing what the service reports, not merely what was clicked.
    login.answers = {Status::off, Status::needsApproval};
    show();
    ASSERT_FALSE(switchOn());
    scene.click("loginSwitch");
    EXPECT_EQ(login.sets, std::vector<bool>{true});
    EXPECT_TRUE(switchOn());
    EXPECT_TRUE(scene.shown("approval"));
    EXPECT_EQ(failure(), "");
}

TEST_P(GeneralTab, AFailedChangeShowsTheFailureAndWhatTheServiceReportsUntilAChangeSucceeds) {
    login.answers = {Status::on};
    login.refuse = true;
    show();
    scene.click("loginSwitch");
    // The switch was on, so the click asks for off and the service refuses. The status is still
    // on, and the switch has to go back to it.
    EXPECT_EQ(login.sets, std::vector<bool>{false});
    EXPECT_EQ(failure(), q(Copy::Settings::loginFailed()));
    EXPECT_TRUE(switchOn());  // the service still has it on

    login.refuse = false;
    login.answers = {Status::off};
    scene.click("loginSwitch");
    // The second click asks for off again, which it can do because the switch had returned to on.
    EXPECT_EQ(login.sets, (std::vector<bool>{false, false}));
    EXPECT_EQ(failure(), "");
    EXPECT_FALSE(switchOn());
}

TEST_P(GeneralTab, TheUpdatesRowSaysWhetherUpdatesAreSetUpAndChecksOnlyWhenItCan) {
    show(false);
    // The tab's `updates` is handled as a plain QObject, through property names and the string
    // form of its signal.
    QObject* updates = qvariant_cast<QObject*>(tab().property("updates"));
    ASSERT_NE(updates, nullptr);
    QSignalSpy checks(updates, SIGNAL(check()));

    // The last case mixes the two flags: the text follows `configured` alone and the button
    // `canCheck` alone.
    for (const auto& [configured, canCheck, detail] :
         {std::tuple{false, false, Copy::Settings::updatesNotSetUp()},
          std::tuple{true, false, Copy::Settings::updatesDetail()},
          std::tuple{false, true, Copy::Settings::updatesNotSetUp()}}) {
        SCOPED_TRACE(testing::Message() << configured << canCheck);
        updates->setProperty("configured", configured);
        updates->setProperty("canCheck", canCheck);
        const QString shown = GetParam() ? scene.item("updatesRow").property("detail").toString()
                                         : scene.item("updatesDetail").property("text").toString();
        EXPECT_EQ(shown, q(detail));
        EXPECT_EQ(scene.item("checkForUpdates").property("enabled").toBool(), canCheck);
        // Clicked even when disabled, since `click` asks for a visible target and not an enabled
        // one. The disabled button must then send nothing.
        scene.click("checkForUpdates");
        EXPECT_EQ(checks.size(), canCheck ? 1 : 0);
        // Keeps the count per case, so an earlier check cannot satisfy a later one.
        checks.clear();
    }
}

TEST(GeneralTabLayouts, TheExtraContentIsMadeOnceAndComesFirstInEitherLayout) {
    ScriptedLogin login;
    TabScene scene("GeneralSettingsTab", true, R"(
        offersLoginItem: true
        extra: Component { Rectangle { objectName: "extra"; height: 30; color: "red" } })");
    scene.tab().setProperty("system", QVariant::fromValue(static_cast<QObject*>(login.calls.get())));
    scene.tab().setProperty("visible", true);
    QQuickItem* made = &scene.item("extra");
    // The scene starts in glass, so beginning with false makes both rounds a real change of
    // layout.
    for (const bool glass : {false, true}) {
        SCOPED_TRACE(glass);
        // The name of an attached property is resolved through the imports of a QML context, so
        // the root's context is passed along.
        QQmlProperty(&scene.scene.root(), "Kit.settingsGlass", qmlContext(&scene.scene.root())).write(glass);
        ASSERT_EQ(scene.tab().property("glass").toBool(), glass);
        test::grab(scene.scene.window());
        // Comparing addresses shows that the same object moved into the new layout, keeping
        // whatever state it has.
        EXPECT_EQ(&scene.item("extra"), made);
        EXPECT_TRUE(made->isVisible());
        // Above the login switch.
        EXPECT_LT(made->mapToScene(QPointF(0, made->height())).y(),
                  scene.item("loginSwitch").mapToScene(QPointF(0, 0)).y());
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, GeneralTab, testing::Bool(),
                         [](const auto& info) { return info.param ? "Glass" : "Plain"; });

// The facts the About tab derives from the configuration.
TEST(AboutContext, DerivesTheVersionLinksAndSupportFromTheConfiguration) {
    larkspur::test::testApplication();
    AboutContext context;
    context.setName("Orrery");
    // A running application without version or build.
    EXPECT_EQ(context.versionText(), "Version 1.0 ()");
    context.setVersion("2.1");
    context.setBuild("57");
    EXPECT_EQ(context.versionText(), "Version 2.1 (57)");

    struct Case {
        QVariantMap config;
        QString site;
        QString mail;
    };
    // The cases run over one context, so each configuration must fully replace the one before. An
    // absent entry, a placeholder, an empty text and a malformed address all have to give an empty
    // result.
    for (const Case& c : std::vector<Case>{
             {{}, "", ""},
             {{{"LKSiteURL", "PLACEHOLDER"}, {"LKSupportEmail", "PLACEHOLDER"}}, "", ""},
             {{{"LKSiteURL", "https://orrery.example.com/"}, {"LKSupportEmail", ""}}, "https://orrery.example.com/", ""},
             {{{"LKSiteURL", "not a url"}, {"LKSupportEmail", "help@example.com"}},
              "",
              "mailto:help@example.com?subject=Orrery%20support"},
         }) {
        SCOPED_TRACE(c.config.value("LKSiteURL").toString().toStdString());
        context.setConfig(c.config);
        EXPECT_EQ(context.siteAddress(), c.site);
        EXPECT_EQ(context.mailAddress(), c.mail);
        // Support depends on the mail address alone: the third case has a site but no support, the
        // fourth support but no site.
        EXPECT_EQ(context.supportShown(), !c.mail.isEmpty());
    }
    const std::optional<Url> mail = context.mail();
    ASSERT_TRUE(mail);
    // The context still holds the last configuration. The subject comes back decoded, with a space
    // where the address text has %20.
    EXPECT_EQ(mail->queryItems(), (std::vector<Url::QueryItem>{{.name = "subject", .value = "Orrery support"}}));
}

// `context` and `calls` are declared before `scene`, so they outlive the tab that points at them.
class AboutTab : public testing::TestWithParam<bool> {
protected:
    AboutTab() {
        context.setName("Orrery");
        context.setSpurName("Larkspur");
        context.setBundleId("com.larkspur.orrery");
        context.setVersion("2.1");
        context.setBuild("57");
        context.setConfig({{"LKSiteURL", "https://orrery.example.com"}, {"LKSupportEmail", "help@orrery.example.com"}});
        context.setCatalog([this](std::optional<Url> from, std::string excluding) {
            requests.emplace_back(from, excluding);
            // A promise gives out its future once, so each request gets a new one.
            // `catalog.set_value` in a test therefore answers the latest request, and an earlier
            // request left unanswered has lost its promise.
            catalog = {};
            return catalog.get_future();
        });
        tab().setProperty("context", QVariant::fromValue(static_cast<QObject*>(&context)));
        tab().setProperty("system", QVariant::fromValue(static_cast<QObject*>(&calls)));
        tab().setProperty("aboutLine", "Keeps a copy of your photo library on a drive.");
    }

    QObject& tab() { return scene.tab(); }
    void show(bool showsOtherApps = true) {
        tab().setProperty("showsOtherApps", showsOtherApps);
        tab().setProperty("visible", true);
    }
    QString text(const char* name) { return scene.item(name).property("text").toString(); }
    QVariant report() { return tab().property("report"); }

    orrery::test::RecordingCalls recording;
    SettingsCalls calls{recording.calls()};
    AboutContext context;
    std::vector<std::pair<std::optional<Url>, std::string>> requests;
    std::promise<std::vector<SpurCatalog::App>> catalog;
    // Each call of `reportFields` raises `asked` and writes the number into the report, so a text
    // with "Backup 2" can only come from the second composition.
    TabScene scene{"AboutSettingsTab", GetParam(),
                   R"(reportFields: () => { root.asked++; return [["Drive", "Backup " + root.asked]] })"};
};

const std::vector<SpurCatalog::App> twoApps{
    {.id = "com.larkspur.quill", .name = "Quill", .line = "Notes", .url = *Url::parse("https://quill.example.com")},
    {.id = "com.larkspur.tally", .name = "Tally", .line = "Words", .url = *Url::parse("https://tally.example.com")}};

TEST_P(AboutTab, LoadsTheOtherAppsOnlyWhenAskedEachTimeItIsShown) {
    show(false);
    // Gives a load that was wrongly queued the chance to show itself before the requests are
    // counted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(scene.shown("otherApps"));

    tab().setProperty("visible", false);
    tab().setProperty("showsOtherApps", true);
    tab().setProperty("visible", true);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, std::nullopt);  // no "LKSpurAppsURL": the kit's own copy
    // The tab asks for the application's own bundle id to be left out of the list.
    EXPECT_EQ(requests[0].second, "com.larkspur.orrery");
    catalog.set_value(twoApps);
    ASSERT_TRUE(processEventsUntil([&] { return scene.shown("otherApps"); }));
    EXPECT_TRUE(scene.shown("app:com.larkspur.quill"));
    EXPECT_TRUE(scene.shown("app:com.larkspur.tally"));
    EXPECT_EQ(test::findItem(scene.item("otherApps"), "app:com.larkspur.orrery"), nullptr);
    // Both rows were just seen on screen; the lookup by this name lands on Quill's button, as the
    // opened address shows.
    scene.click("download");
    ASSERT_EQ(recording.opened.size(), 1u);
    EXPECT_EQ(recording.opened[0].string(), "https://quill.example.com");

    // Leaving drops the load under way: what it brings later is not shown.
    tab().setProperty("visible", false);
    EXPECT_FALSE(context.loading());
    tab().setProperty("visible", true);
    ASSERT_EQ(requests.size(), 2u);
    tab().setProperty("visible", false);
    EXPECT_FALSE(context.loading());
    // Answers the second request after the tab has left. If the empty list were taken in, the two
    // applications from the first load would vanish from `others`.
    catalog.set_value({});
    QCoreApplication::processEvents();
    EXPECT_EQ(tab().property("others").toList().size(), 2);
}

TEST_P(AboutTab, ATabHiddenBeforeItGoesLeavesTheLoadThatAnotherTabStartedSince) {
    show();
    ASSERT_EQ(requests.size(), 1u);
    // Hiding cancels the tab's own load, so by the time it is destroyed it has nothing left to
    // cancel.
    tab().setProperty("visible", false);
    EXPECT_FALSE(context.loading());
    // Another tab over the same context loads while the hidden one waits to be destroyed,
    // as when the settings shell replaces a page.
    context.startLoading();
    // Destroying the item also takes it out of its parent, so the scene will not delete it again.
    // `tab()` must not be used after this.
    delete &tab();
    EXPECT_TRUE(context.loading());
    context.cancelLoading();
}

TEST_P(AboutTab, ACatalogueOfOnlyThisApplicationShowsNoBlockAndNoHeading) {
    orrery::test::TempDir resources;
    // The file lists this application alone, so leaving out the bundle id must yield an empty
    // list.
    orrery::test::writeFile(resources / "spur-apps.json",
                            R"({"apps":[{"id":"com.larkspur.orrery","name":"Orrery","line":"","url":"https://o.example.com"}]})");
    // The kit's copy as the catalogue reads it without an address, answered at once.
    context.setCatalog([&](std::optional<Url> from, std::string excluding) {
        EXPECT_EQ(from, std::nullopt);
        std::promise<std::vector<SpurCatalog::App>> answer;
        // The value is set before the future is handed over, and the shared state outlives the
        // local promise.
        answer.set_value(SpurCatalog::fromResource(excluding, resources.path()));
        return answer.get_future();
    });
    // The spy has to exist before `show()`, which starts the load. An empty list leaves nothing
    // visible to wait for, so the signal marks the end.
    QSignalSpy loaded(&context, &AboutContext::othersLoaded);
    show();
    ASSERT_TRUE(processEventsUntil([&] { return loaded.size() == 1; }));
    EXPECT_TRUE(loaded[0][0].toList().isEmpty());
    EXPECT_FALSE(scene.shown("otherApps"));
    // `shown` throws for an item that does not exist, so the heading is asked for just in the
    // plain layout.
    if (!GetParam()) {
        EXPECT_FALSE(scene.shown("otherAppsTitle"));
    }
}

TEST_P(AboutTab, APlaceholderSupportAddressHidesTheSupportAndTheReportButtonButNotTheHeader) {
    // Replaces the configuration from the constructor while the tab is still hidden.
    context.setConfig({{"LKSiteURL", "https://orrery.example.com"}, {"LKSupportEmail", "PLACEHOLDER"}});
    show(false);
    EXPECT_FALSE(scene.shown("support"));
    EXPECT_FALSE(scene.shown("reportButton"));
    EXPECT_EQ(text("name"), "Orrery");
    EXPECT_EQ(text("version"), "Version 2.1 (57)");
    EXPECT_TRUE(scene.shown("siteLink"));
}

TEST_P(AboutTab, LinksGoOutThroughTheDesktopCalls) {
    show(false);
    EXPECT_EQ(text("siteLink"), "Orrery on the web");
    scene.click("siteLink");
    scene.click("mailLink");
    // Both links end up in the recording, in the order of the clicks, so no browser or mail
    // program is started.
    ASSERT_EQ(recording.opened.size(), 2u);
    EXPECT_EQ(recording.opened[0].string(), "https://orrery.example.com");
    EXPECT_EQ(recording.opened[1].string(), "mailto:help@orrery.example.com?subject=Orrery%20support");
    // The glass card labels the mail link with the bare address, the plain column with the
    // support line.
    EXPECT_EQ(text("mailLink"), GetParam() ? "help@orrery.example.com" : "Questions? Write to help@orrery.example.com.");
}

TEST_P(AboutTab, AGivenPrivacyLineReplacesTheDefault) {
    show(false);
    // The default line is made from the name and spur name the constructor put into the context.
    EXPECT_EQ(text("privacy"), q(Copy::Settings::privacy({.name = "Orrery", .spurName = "Larkspur"})));
    tab().setProperty("privacyLine", "Nothing leaves this computer.");
    EXPECT_EQ(text("privacy"), "Nothing leaves this computer.");
}

TEST_P(AboutTab, EachPressComposesAFreshReportAndDismissingTheSheetClearsIt) {
    show(false);
    // Found by objectName through the QObject tree from the scene's root, not through the tab's
    // items as `item` does.
    QObject& sheet = *scene.scene.root().findChild<QObject*>("reportSheet");
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        scene.click("reportButton");
        // Equal to the number of presses, so the report is composed once per press and not when
        // the tab is merely shown.
        EXPECT_EQ(scene.scene.root().property("asked").toInt(), press);
        ASSERT_TRUE(processEventsUntil([&] { return sheet.property("opened").toBool(); }));
        EXPECT_TRUE(report().toString().contains(QStringLiteral("Backup %1").arg(press)));
        EXPECT_EQ(sheet.property("text"), report());
        QTest::keyClick(&scene.scene.window(), Qt::Key_Escape);
        // Waits until the sheet is wholly gone, so the next round's press reaches the button and
        // not a sheet that is still closing.
        ASSERT_TRUE(processEventsUntil([&] { return !sheet.property("visible").toBool(); }));
        EXPECT_TRUE(report().isNull());
    }
    // Opening and dismissing the sheet must not send anything out by itself.
    EXPECT_TRUE(recording.opened.empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, AboutTab, testing::Bool(),
                         [](const auto& info) { return info.param ? "Glass" : "Plain"; });

}  // namespace
}  // namespace larkspur::ui
