// The notch companion on a virtual X server, as the application makes it: a scheduled
// backup that starts shows its moment as a black pill centred 8 points below the top of
// the screen (no panel reserves the top under Xvfb), collapses 3.4 s later and is gone
// 0.45 s after that, all on the model's stepped scheduler and the stepped animation clock;
// the claim on the notch and its release travel on the private session bus.
#include "LarkspurUI/KitImports.h"
#include "LarkspurUI/NotchClaimBus.h"
#include "Orrery/views/NotchCompanion.h"
#include "Orrery/views/NotchViews.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ModelProbe.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)
Q_IMPORT_QML_PLUGIN(Orrery_ViewsPlugin)

namespace orrery::views::test {
namespace {

// The claim's signals as another application of the family hears them, on a connection
// of its own.
class ClaimListener : public QObject {
    Q_OBJECT
public:
    ClaimListener() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notch-listener"))) {
        for (const char* member : {"claim", "release"})
            bus_.connect(QString(), larkspur::ui::NotchClaimBus::path(), larkspur::ui::NotchClaimBus::interface(),
                         QString::fromLatin1(member), this, SLOT(heard(QDBusMessage)));
    }
    ~ClaimListener() override { QDBusConnection::disconnectFromBus(QStringLiteral("notch-listener")); }

    QStringList heardSoFar() const { return heard_; }

public slots:
    void heard(const QDBusMessage& message) { heard_.append(message.member()); }

private:
    QDBusConnection bus_;
    QStringList heard_;
};

// The black block in the screen's picture: the union of each row's longest run of black
// pixels where that run is at least `least` long (the backdrop behind is grey).
std::optional<QRect> blackBlock(const QImage& screen, int least) {
    const auto isBlack = [&](int x, int y) {
        const QRgb pixel = screen.pixel(x, y);
        return (qRed(pixel) | qGreen(pixel) | qBlue(pixel)) < 8;
    };
    std::optional<QRect> found;
    for (int y = 0; y < screen.height(); ++y) {
        QRect longest;
        for (int x = 0; x < screen.width();) {
            int end = x;
            while (end < screen.width() && isBlack(end, y)) ++end;
            if (end - x > longest.width()) longest = QRect(x, y, end - x, 1);
            x = end + 1;
        }
        if (longest.width() >= least) found = found ? found->united(longest) : longest;
    }
    return found;
}

TEST(NotchOnScreen, AScheduledBackupShowsItsPillBelowTheTopOfTheScreenThenCollapsesAndTheClaimTravelsOnTheBus) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server: Xvfb did not start";
    viewsApplication();
    ClaimListener listener;
    WindowState state("ready");
    BackupModel& model = state.model();
    auto& scheduler = dynamic_cast<ManualScheduler&>(*model.services().scheduler);

    // A grey backdrop over the whole screen, under the panels, so that the black pill shows.
    QScreen* screen = QGuiApplication::primaryScreen();
    QQuickWindow backdrop;
    backdrop.setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    backdrop.setColor(QColor(0x80, 0x80, 0x80));
    backdrop.setGeometry(screen->geometry());
    backdrop.show();
    ASSERT_TRUE(spinUntil([&] { return backdrop.isExposed(); }));

    QQmlEngine engine;
    larkspur::ui::addKitImports(engine);
    ASSERT_TRUE(NotchCompanion::placesPanels()) << "panels stand where they are put on X11";
    NotchCompanion companion(model, model.services().scheduler, model.services().steady,
                             std::make_unique<larkspur::ui::NotchClaimBus>(QDBusConnection::sessionBus()),
                             NotchCompanion::placesPanels());
    NotchViews::install(companion, engine, larkspur::ui::AccentValue(model.context()->accent()));
    scheduler.advance(0);
    larkspur::ui::test::StepClock clock;

    // The nightly backup starts.
    model.photos()->askedBy(NotchPlan::Origin::nightly);
    ModelProbe(model).setProgress(RunProgress{.phase = RunProgress::Phase::copying, .filesTotal = 10});
    scheduler.advance(0);
    ASSERT_EQ(companion.state()->mode().toStdString(), "moment");
    clock.settle();
    clock.advance(1000);
    QQuickWindow* panel = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window != &backdrop && window->isVisible()) panel = qobject_cast<QQuickWindow*>(window);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(spinUntil([&] { return panel->isExposed(); }));
    std::optional<QRect> pill;
    // The X server shows what was drawn once the frame has gone out.
    spinUntil([&] {
        clock.advance(16);
        pill = blackBlock(screen->grabWindow(0).toImage(), 200);
        return pill && pill->height() >= 60;
    });
    const QImage shown = screen->grabWindow(0).toImage();
    larkspur::ui::test::save(shown, QStringLiteral("notch"), QStringLiteral("notch-x11-pill"));
    ASSERT_TRUE(pill.has_value()) << "no black pill on the screen";
    EXPECT_EQ(pill->top(), screen->geometry().top() + 8);
    EXPECT_EQ(pill->height(), 64);
    EXPECT_EQ(pill->width(), 340);
    EXPECT_NEAR(pill->center().x() + 0.5, screen->geometry().center().x() + 0.5, 1) << "centred across the screen";
    EXPECT_TRUE(spinUntil([&] { return listener.heardSoFar().contains(QStringLiteral("claim")); }));

    // 3.4 s after it showed, the pill collapses; it stays on screen while it shrinks.
    scheduler.advance(3.3);
    EXPECT_EQ(companion.state()->mode().toStdString(), "moment");
    scheduler.advance(0.1);
    EXPECT_EQ(companion.state()->mode().toStdString(), "idle");
    clock.advance(400);
    EXPECT_TRUE(panel->isVisible());
    // 0.45 s later it is gone from the screen.
    scheduler.advance(0.45);
    std::optional<QRect> after = pill;
    EXPECT_TRUE(spinUntil([&] {
        clock.advance(16);
        after = blackBlock(screen->grabWindow(0).toImage(), 20);
        return !after.has_value();
    })) << "still black at " << after->x() << ", " << after->y();

    // The run ends: the claim is given up.
    ModelProbe(model).setProgress(std::nullopt);
    scheduler.advance(0);
    EXPECT_TRUE(spinUntil([&] { return listener.heardSoFar() == QStringList{"claim", "release"}; }))
        << listener.heardSoFar().join(QLatin1Char(' ')).toStdString();
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace orrery::views::test

#include "NotchX11Tests.moc"
