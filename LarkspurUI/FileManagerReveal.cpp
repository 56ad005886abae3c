/*
 * Sends all the items in one asynchronous ShowItems call and keeps the caller's openFolder for the
 * case that this fails. Without a bus connection the fallback runs before reveal returns;
 * otherwise it runs from the reply handler.
 */
#include "LarkspurUI/FileManagerReveal.h"

#include "LarkspurUI/QtUrl.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>

#include <utility>

namespace larkspur::FileManagerReveal {
namespace {

void openFolderOf(const Url& item, const std::function<void(const Url&)>& openFolder) {
    const QUrl folder = QtUrl::toQt(item).adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
    if (auto url = QtUrl::fromQt(folder)) openFolder(*url);
}

}  // namespace

QDBusPendingCallWatcher* reveal(const std::vector<Url>& items, const QDBusConnection& bus,
                                std::function<void(const Url&)> openFolder) {
    if (items.empty()) return nullptr;
    if (!bus.isConnected()) {
        openFolderOf(items.front(), openFolder);
        return nullptr;
    }
    QStringList uris;
    for (const Url& item : items) uris.append(QString::fromStdString(item.string()));
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << uris << QString();  // no start-up notification id
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The first item is copied into the handler because the caller's list may be gone when the
    // reply arrives.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, first = items.front(), openFolder = std::move(openFolder)] {
                         if (watcher->isError()) openFolderOf(first, openFolder);
                         // The watcher is still emitting finished here, so its deletion has to
                         // wait for the event loop.
                         watcher->deleteLater();
                     });
    return watcher;
}

}  // namespace larkspur::FileManagerReveal
