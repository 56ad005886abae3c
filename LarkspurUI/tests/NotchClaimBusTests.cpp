#include "LarkspurKit/NotchClaim.h"
#include "LarkspurUI/NotchClaimBus.h"

#include "PrivateBus.h"
#include "TestApplication.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

#include <unistd.h>

namespace larkspur::ui {
namespace {

using larkspur::test::processEventsUntil;

// What a sibling application sees of the claim: the claim and release signals it hears.
class Sibling : public QObject {
    Q_OBJECT
public:
    explicit Sibling(QDBusConnection bus) : bus_(std::move(bus)) {
        for (const char* member : {"claim", "release"})
            bus_.connect(QString(), NotchClaimBus::path(), NotchClaimBus::interface(), QString::fromLatin1(member), this,
                         SLOT(heard(QDBusMessage)));
    }
    void query() {
        bus_.send(QDBusMessage::createSignal(NotchClaimBus::path(), NotchClaimBus::interface(), QStringLiteral("query"))
                  << QStringLiteral("1"));
    }
    QStringList seen;

private slots:
    void heard(const QDBusMessage& message) {
        seen << message.member() + QLatin1Char(' ') + message.arguments().value(0).toString();
    }

private:
    QDBusConnection bus_;
};

TEST(NotchClaimBus, ASiblingSeesTheClaimItsQueryAnswerAndTheRelease) {
    larkspur::test::testApplication();
    larkspur::test::PrivateBus bus;
    // Interface and member joined give the claim's name back; the path is the interface's
    // parts: "/org/larkspur/wickerby/notch" for the prefix "org.larkspur".
    QString parts = NotchClaimBus::interface();
    EXPECT_EQ(NotchClaimBus::path(), QLatin1Char('/') + parts.replace(QLatin1Char('.'), QLatin1Char('/')));
    EXPECT_TRUE(NotchClaimBus::path().endsWith(QStringLiteral("/wickerby/notch")));
    EXPECT_EQ((NotchClaimBus::interface() + ".claim").toStdString(), NotchClaim::claim());

    Sibling sibling(bus.connect(QStringLiteral("sibling")));
    NotchClaimBus carrier(bus.connect(QStringLiteral("holder")));
    NotchClaimer claimer(carrier);
    const QString me = QStringLiteral("claim ") + QString::number(::getpid());

    claimer.setClaimed(true);
    ASSERT_TRUE(processEventsUntil([&] { return sibling.seen.size() == 1; }));
    EXPECT_EQ(sibling.seen, QStringList{me});
    sibling.query();
    ASSERT_TRUE(processEventsUntil([&] { return sibling.seen.size() == 2; }));
    EXPECT_EQ(sibling.seen.last(), me);

    claimer.setClaimed(false);
    ASSERT_TRUE(processEventsUntil([&] { return sibling.seen.size() == 3; }));
    EXPECT_EQ(sibling.seen.last(), QStringLiteral("release ") + QString::number(::getpid()));
    // No answer after the release: a query and then a marker claim of the sibling's own
    // arrive in order, and nothing comes between them.
    sibling.query();
    QDBusConnection marker = bus.connect(QStringLiteral("marker"));
    marker.send(QDBusMessage::createSignal(NotchClaimBus::path(), NotchClaimBus::interface(), QStringLiteral("claim"))
                << QStringLiteral("marker"));
    ASSERT_TRUE(processEventsUntil([&] { return sibling.seen.size() >= 4; }));
    EXPECT_EQ(sibling.seen.last(), QStringLiteral("claim marker"));
}

}  // namespace
}  // namespace larkspur::ui

#include "NotchClaimBusTests.moc"
