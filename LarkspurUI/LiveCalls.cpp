// The kit's entry points that reach the desktop through Qt. They are declared with their
// types in LarkspurKit (MacCalls, Links, LoginItem) and defined here, so that LarkspurKit
// stays free of Qt and only programs that link LarkspurUI can reach the desktop.
#include "LarkspurKit/AutostartEntry.h"
#include "LarkspurKit/Links.h"
#include "LarkspurKit/LoginItem.h"
#include "LarkspurKit/MacCalls.h"
#include "LarkspurUI/DesktopOpen.h"
#include "LarkspurUI/FileManagerReveal.h"
#include "LarkspurUI/FilePanels.h"
#include "LarkspurUI/QtPasteboard.h"
#include "LarkspurUI/QtUrl.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <filesystem>
#include <memory>
#include <system_error>

namespace larkspur {
namespace {

MacCalls makeLive() {
    return MacCalls(
        true, &LoginItem::status, &LoginItem::set, &LoginItem::openLoginItemsSettings,
        [] { QCoreApplication::quit(); }, &DesktopOpen::open,
        [](const std::vector<Url>& items) {
            FileManagerReveal::reveal(items, QDBusConnection::sessionBus(), &DesktopOpen::open);
        },
        &FilePanels::runOpen, &FilePanels::runSave, std::make_shared<QtPasteboard>());
}

}  // namespace

MacCalls MacCalls::live() {
    static const MacCalls value = makeLive();  // built once, thread-safely
    return value;
}

void Links::open(const std::optional<Url>& url) {
    if (url) MacCalls::live().open(*url);
}

void LoginItem::openLoginItemsSettings() {
    const std::filesystem::path folder = AutostartEntry::userFolder();
    std::error_code ignored;  // a folder that cannot be made is left for the file manager to report
    std::filesystem::create_directories(folder, ignored);
    DesktopOpen::open(QtUrl::file(folder));
}

}  // namespace larkspur
