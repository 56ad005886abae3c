#include "Orrery/shell/DesktopNotifications.h"

#include "Orrery/model/BackupModel.h"
#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/texts/Words.h"
#include "OrreryCore/texts/WordsKey.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>

#include <utility>

namespace orrery {

namespace {

const QString path = QStringLiteral("/org/freedesktop/Notifications");

QString name() { return QString::fromLatin1(DesktopNotifications::service); }

// The body as markup's text: the three characters the notification markup gives a meaning.
QString escaped(const std::string& body) {
    QString text;
    for (const QChar c : QString::fromStdString(body)) {
        if (c == QLatin1Char('&'))
            text += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            text += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            text += QStringLiteral("&gt;");
        else
            text += c;
    }
    return text;
}

}  // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, std::string appId, larkspur::Log log)
    : bus_(std::move(bus)), appId_(std::move(appId)), log_(std::move(log)) {
    if (!bus_.isConnected()) return;
    // The clicks and closings of the server's notifications, whoever owns the name; only
    // our notifications' ids count.
    const QString interface = name();
    bus_.connect(name(), path, interface, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    bus_.connect(name(), path, interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint)));
    // Watched before the owner is asked for, so that no change falls between the two.
    auto* owners = new QDBusServiceWatcher(name(), bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, this, &DesktopNotifications::ownerChanged);
    // The one call that waits: the bus answers it itself, and the start-up reading of the
    // refusal follows at once.
    const QDBusReply<QString> owner = bus_.interface()->serviceOwner(name());
    if (owner.isValid()) ownerIs(owner.value());
}

bool DesktopNotifications::post(const std::string& id, const std::string& title, const std::string& body) {
    if (!running()) return false;
    Post post{.id = id, .title = title, .body = body};
    if (markup_)
        send(post);
    else
        waiting_.push_back(std::move(post));
    return true;
}

void DesktopNotifications::reportFailuresTo(BackupModel& model) {
    failed_ = weakly(&model, [](BackupModel& alive, const std::string& id) { alive.notices()->noticeFailed(id); });
}

Notifier DesktopNotifications::live(std::shared_ptr<DesktopNotifications> desktop) {
    return Notifier{
        .ask = [desktop] { return desktop->running(); },
        .post = [desktop](const std::string& id, const std::string& title,
                          const std::string& body) { return desktop->post(id, title, body); },
        .refused = [desktop] { return !desktop->running(); },
    };
}

void DesktopNotifications::ownerChanged(const QString&, const QString&, const QString& newOwner) { ownerIs(newOwner); }

void DesktopNotifications::ownerIs(const QString& owner) {
    if (owner == owner_) return;
    owner_ = owner;
    markup_.reset();
    actions_ = false;
    shown_.clear();  // another server's ids
    const long asked = ++asked_;  // an answer still on its way came from the owner before
    if (owner_.isEmpty()) {
        // Posts still waiting were taken and can no longer be shown.
        for (const Post& post : std::exchange(waiting_, {})) failed(post.id);
        return;
    }
    const auto ask = [&](const char* method, void (DesktopNotifications::*came)(QDBusPendingCallWatcher*, long)) {
        const QDBusMessage call = QDBusMessage::createMethodCall(owner_, path, name(), QString::fromLatin1(method));
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, came, asked](QDBusPendingCallWatcher* done) { (this->*came)(done, asked); });
    };
    ask("GetServerInformation", &DesktopNotifications::informationCame);
    ask("GetCapabilities", &DesktopNotifications::capabilitiesCame);
}

void DesktopNotifications::informationCame(QDBusPendingCallWatcher* watcher, long asked) {
    watcher->deleteLater();
    if (asked != asked_) return;
    const QDBusPendingReply<QString, QString, QString, QString> reply = *watcher;
    if (reply.isError()) {
        log_.write(larkspur::Log::Level::notice,
                   "the notification server did not tell what it is: " + reply.error().message().toStdString());
        return;
    }
    log_.write(larkspur::Log::Level::info, "notifications go to " + reply.argumentAt<0>().toStdString() + " " +
                                               reply.argumentAt<2>().toStdString() + " by " +
                                               reply.argumentAt<1>().toStdString());
}

void DesktopNotifications::capabilitiesCame(QDBusPendingCallWatcher* watcher, long asked) {
    watcher->deleteLater();
    if (asked != asked_) return;
    const QDBusPendingReply<QStringList> reply = *watcher;
    // A server that does not list its capabilities is taken to show plain text.
    markup_ = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
    actions_ = !reply.isError() && reply.value().contains(QStringLiteral("actions"));
    for (const Post& post : std::exchange(waiting_, {})) send(post);
}

void DesktopNotifications::send(const Post& post) {
    QDBusMessage call = QDBusMessage::createMethodCall(name(), path, name(), QStringLiteral("Notify"));
    const QString app = QString::fromStdString(appId_);
    // The summary is never markup.
    call << QString::fromStdString(Words::appName()) << uint(0) << app << QString::fromStdString(post.title)
         << (markup_.value_or(false) ? escaped(post.body) : QString::fromStdString(post.body))
         // A click on the notification is its "default" action; the label is for servers
         // that show it.
         << (actions_ ? QStringList{QStringLiteral("default"), QString::fromStdString(Words::key::menuOpen())}
                      : QStringList())
         << QVariantMap{{QStringLiteral("desktop-entry"), app}} << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, id = post.id, asked = asked_](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (!done->isError()) {
            // The server's id, kept while the notification can be clicked.
            const QDBusPendingReply<uint> reply = *done;
            if (actions_ && asked == asked_ && reply.isValid()) shown_.insert(reply.value());
            return;
        }
        log_.write(larkspur::Log::Level::notice,
                   "the notification server did not show a notification: " + done->error().message().toStdString());
        failed(id);
    });
}

void DesktopNotifications::actionInvoked(uint id, const QString& action) {
    if (action != QLatin1String("default") || !shown_.contains(id)) return;
    if (openApp_) openApp_();
}

void DesktopNotifications::notificationClosed(uint id, uint) { shown_.erase(id); }

void DesktopNotifications::failed(const std::string& id) {
    if (failed_) failed_(id);
}

}  // namespace orrery
