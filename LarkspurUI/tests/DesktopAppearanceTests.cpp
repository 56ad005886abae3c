#include "LarkspurUI/DesktopAppearance.h"

#include "LarkspurUI/InkTokens.h"
#include "PrivateBus.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSignalSpy>

namespace larkspur::ui {
namespace {

using larkspur::test::processEventsUntil;

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");

// The desktop portal's Settings interface, answering Read with one colour scheme (as
// its older versions do, in a variant inside a variant).
class FakePortal : public QDBusVirtualObject {
public:
    explicit FakePortal(uint scheme) : scheme_(scheme) {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const auto arguments = message.arguments();
        if (message.member() == QLatin1String("Read") && arguments.value(0) == "org.freedesktop.appearance" &&
            arguments.value(1) == "color-scheme") {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(scheme_))))));
        } else {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), "no such key"));
        }
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

private:
    uint scheme_;
};

void announce(QDBusConnection& bus, const QString& group, const QString& key, uint scheme) {
    auto signal = QDBusMessage::createSignal(portalPath, settings, QStringLiteral("SettingChanged"));
    signal << group << key << QVariant::fromValue(QDBusVariant(scheme));
    bus.send(signal);
}

TEST(DesktopAppearance, ReadsThePortalsColourSchemeAndFollowsItsChanges) {
    larkspur::test::PrivateBus bus;
    QDBusConnection service = bus.connect("portal");
    FakePortal portal(1);
    ASSERT_TRUE(service.registerVirtualObject(portalPath, &portal));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    DesktopAppearance desktop(bus.connect("app"));
    InkTokens ink(desktop);
    QSignalSpy inkChanged(&ink, &InkTokens::changed);
    EXPECT_TRUE(processEventsUntil([&] { return desktop.appearance() == Appearance::dark; }));
    EXPECT_EQ(ink.tertiary().alphaF(), QColor::fromRgbF(1, 1, 1, 0.55f).alphaF());
    EXPECT_EQ(inkChanged.count(), 1);

    // Another setting, or the same value again, changes nothing.
    announce(service, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
    announce(service, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    announce(service, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    EXPECT_TRUE(processEventsUntil([&] { return desktop.appearance() == Appearance::light; }));
    EXPECT_EQ(inkChanged.count(), 2);
    EXPECT_EQ(ink.tertiary(), QColor::fromRgbF(0, 0, 0, 0.56f));

    // "No preference" leaves it unknown, which draws as light.
    announce(service, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0);
    EXPECT_TRUE(processEventsUntil([&] { return !desktop.appearance().has_value(); }));
    EXPECT_EQ(ink.tertiary(), QColor::fromRgbF(0, 0, 0, 0.56f));
}

TEST(DesktopAppearance, WithoutAPortalTheAppearanceIsUnknown) {
    larkspur::test::PrivateBus bus;
    QDBusConnection app = bus.connect("app");
    DesktopAppearance desktop(app);
    QSignalSpy changed(&desktop, &DesktopAppearance::changed);
    // The bus answers in order: once a later call returns, the failed Read's error has
    // arrived too, and the event loop hands it over.
    app.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(desktop.appearance(), std::nullopt);
    EXPECT_EQ(changed.count(), 0);
}

}  // namespace
}  // namespace larkspur::ui
